#pragma once

#include "core/file_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo {

// The whole content of a file; nullopt when there is no such file. Throws
// FileError "Unable to read PATH" when the file exists but cannot be read
// (no permission, a folder, an I/O error).
std::optional<std::string> readFileIfExists(const std::filesystem::path& file);

enum class Flush {
    ToDisk, // the new content is on disk when the call returns
    None,   // left to the kernel's write-back
};

// Replaces the file's content in one step: a temporary file in the same
// folder, then a rename over the old one, keeping its permission bits. A
// symbolic link is followed, so the file it points to is replaced and the
// link stays; a link that someone else planted in a sticky, world-writable
// folder (such as /tmp) is not followed, and the save fails. Throws
// FileError "Unable to write to PATH"; the file on disk is then exactly as
// before.
void replaceFileContent(const std::filesystem::path& file, std::string_view content,
                        Flush flush = Flush::ToDisk);

} // namespace orlavo
