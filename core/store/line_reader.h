#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace orlavo {

// Calls `line` with each line of the file, first to last, without its '\n'
// (a '\r' before it is left to the caller). `ended` is false for a last line
// without a line break: one a crash may have cut short. Lines longer than
// maxLineLength are skipped unread, so memory stays bounded. Returns false
// when there is no such file. Throws FileError::unableToRead when it exists
// but cannot be read or is no regular file (a named pipe is never waited
// on), and FileError::tooLarge, before reading, when it holds more than
// maxFileSize bytes; kind says what the file should have been.
bool forEachLine(const std::filesystem::path& file, std::size_t maxLineLength, std::size_t maxFileSize,
                 std::string_view kind, const std::function<void(std::string_view line, bool ended)>& line);

} // namespace orlavo
