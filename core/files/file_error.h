#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orlavo {

// A project file that could not be written or read. The texts are sentences
// without their full stop, which whoever shows them adds.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // Whether the file was refused for what it holds rather than for how it
    // could be reached.
    bool isNotProjectFile() const { return m_notProjectFile; }

    // The one place that words these errors. The path stands in quotation
    // marks, so that an empty path or one ending in a dot does not run into
    // the sentence around it.
    static FileError unableToWrite(const std::filesystem::path& file)
    {
        return FileError("Unable to write to " + quoted(file));
    }
    // With the reason in plain words: "Unable to write to "F" (no permission)".
    static FileError unableToWrite(const std::filesystem::path& file, int error)
    {
        return FileError("Unable to write to " + quoted(file) + " (" + reasonOf(error) + ")");
    }
    static FileError unableToRead(const std::filesystem::path& file)
    {
        return FileError("Unable to read " + quoted(file));
    }
    // kind names what the file should be: "an Orlavo project file".
    static FileError tooLarge(const std::filesystem::path& file, std::string_view kind)
    {
        return FileError(quoted(file) + " is too large to be " + std::string(kind));
    }

    static FileError notProjectFile(const std::filesystem::path& file)
    {
        FileError error(quoted(file) + " is not an Orlavo project file");
        error.m_notProjectFile = true;
        return error;
    }

private:
    bool m_notProjectFile = false;

    static std::string reasonOf(int error)
    {
        switch (error) {
        case EISDIR: return "a folder stands at that path";
        case ENOTDIR: return "a file stands where a folder should be";
        case EACCES:
        case EPERM: return "no permission";
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS: return "the disk is read-only";
        case ENXIO:
        case EINVAL: return "not a regular file";
        default: return std::strerror(error);
        }
    }

    static std::string quoted(const std::filesystem::path& file)
    {
        return '"' + file.string() + '"';
    }
};

} // namespace orlavo
