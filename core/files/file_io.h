#pragma once

#include "core/files/file_error.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo {

// The whole content of a file; nullopt when there is no such file. Throws
// FileError::unableToRead when the file exists but cannot be read (no
// permission, a folder, an I/O error), and FileError::tooLarge, before
// reading anything, when it holds more than maxSize bytes; kind says what
// the file should have been ("an Orlavo project file").
std::optional<std::string> readFileIfExists(const std::filesystem::path& file,
                                            std::size_t maxSize, std::string_view kind);

class FileDescriptor;
// Opens a file for reading as readFileIfExists does, reading nothing: its
// size, or nullopt when there is no such file; the same errors.
std::optional<std::size_t> openFileIfExists(const std::filesystem::path& file, std::size_t maxSize, std::string_view kind,
                      FileDescriptor& fd);

enum class Flush {
    ToDisk, // the new content is on disk when the call returns
    None,   // left to the kernel's write-back
};

// Replaces the file's content in one step: a temporary file in the same
// folder that has no name until it is complete (or, where the file system
// cannot make such a file, a hidden one), then a rename over the old one,
// keeping its permission bits. Hidden temporary files that an earlier,
// interrupted save left in that folder are removed. A
// symbolic link is followed, so the file it points to is replaced and the
// link stays; a link that someone else planted in a sticky, world-writable
// folder (such as /tmp) is not followed, and the save fails. Throws
// FileError::unableToWrite; the file on disk is then exactly as before and
// no temporary file is left.
void replaceFileContent(const std::filesystem::path& file, std::string_view content,
                        Flush flush = Flush::ToDisk);

// Appends text to a log-like file in one write. The file is private to the
// user (mode 0600, also made so when found open to others); a new or empty
// one gets the header first. When the file
// does not end with a line break (a line cut short by a crash or a full
// disk), lineBreak goes first, so the text starts a line of its own instead of
// being glued to the damaged one. A named pipe or other non-regular file in
// its place is refused, never waited on. Throws FileError::unableToWrite.
void appendLines(const std::filesystem::path& file, std::string_view text, std::string_view lineBreak,
                 std::string_view header = {});

// appendLines, but a symbolic link in the file's place is refused, not followed.
void appendLinesRefusingLinks(const std::filesystem::path& file, std::string_view text, std::string_view lineBreak);

// Test seam for the system calls of a save: while a hook is set, it is asked
// before each of them and the call fails (errno set by the hook) when it
// answers true.
enum class SaveCall {
    OpenUnnamed, // the temporary file without a name
    Write,
    SyncFile,
    Link,        // naming the unnamed temporary file
    Rename,      // the replacement taking the file's place
    SyncFolder,
};
using SaveFaultHook = bool (*)(SaveCall);
void setSaveFaultHook(SaveFaultHook hook);

} // namespace orlavo
