#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace orlavo {

// A project file that could not be written or read. The texts are sentences
// without their full stop, which whoever shows them adds.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // The one place that words these errors. The path stands in quotation
    // marks, so that an empty path or one ending in a dot does not run into
    // the sentence around it.
    static FileError unableToWrite(const std::filesystem::path& file)
    {
        return FileError("Unable to write to " + quoted(file));
    }
    static FileError unableToRead(const std::filesystem::path& file)
    {
        return FileError("Unable to read " + quoted(file));
    }
    static FileError tooLarge(const std::filesystem::path& file)
    {
        return FileError(quoted(file) + " is too large to be an Orlavo project file");
    }

private:
    static std::string quoted(const std::filesystem::path& file)
    {
        return '"' + file.string() + '"';
    }
};

} // namespace orlavo
