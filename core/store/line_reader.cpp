/*
 * Reads a file in fixed chunks into one buffer, passes each complete line to the callback, and
 * keeps the unfinished tail of a chunk at the buffer's front for the next read. Lines longer than
 * the limit are dropped from their first overflowing chunk up to their next newline.
 */
#include "core/store/line_reader.h"

#include "core/files/file_descriptor.h"
#include "core/files/file_error.h"
#include "core/files/file_io.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace orlavo {

namespace {

// Each read asks for this many bytes, placed after the kept tail. The tail never exceeds
// maxLineLength, so the buffer of ChunkSize + maxLineLength + 1 always has room.
constexpr std::size_t ChunkSize = 64 * 1024;

} // namespace

bool forEachLine(const std::filesystem::path& file, std::size_t maxLineLength, std::size_t maxFileSize,
                 std::string_view kind, const std::function<void(std::string_view line, bool ended)>& line)
{
    const auto fail = [&] { return FileError::unableToRead(file); };
    FileDescriptor fd(-1);
    if (!openFileIfExists(file, maxFileSize, kind, fd))
        return false;

    // One buffer: the unfinished line of the last chunk, then the next chunk.
    std::vector<char> buffer(ChunkSize + maxLineLength + 1);
    std::size_t kept = 0;
    bool skipping = false; // inside a line too long to be read
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer.data() + kept, ChunkSize);
        // A read interrupted by a signal is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail();
        if (n == 0)
            break;
        const std::size_t size = kept + static_cast<std::size_t>(n);
        std::size_t start = 0;
        while (const auto* nl = static_cast<const char*>(std::memchr(buffer.data() + start, '\n', size - start))) {
            const std::size_t end = static_cast<std::size_t>(nl - buffer.data());
            if (!skipping)
                line(std::string_view(buffer.data() + start, end - start), true);
            // The newline ends an overlong line, so the line after it is passed on again.
            skipping = false;
            start = end + 1;
        }
        kept = size - start;
        // With maxLineLength 10 and 15 bytes left without a newline, the tail is dropped and the
        // line's remaining bytes are skipped.
        if (kept > maxLineLength) {
            kept = 0;
            skipping = true;
        }
        std::memmove(buffer.data(), buffer.data() + start, kept);
    }
    // Only a last line without a newline reaches here, so it is passed with ended false.
    if (kept > 0 && !skipping)
        line(std::string_view(buffer.data(), kept), false);
    return true;
}

} // namespace orlavo
