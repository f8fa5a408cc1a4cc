#include "core/run/last_outcomes.h"

#include "core/files/file_descriptor.h"
#include "core/files/file_error.h"
#include "core/files/file_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlavo {

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
// The index is a few hundred bytes; anything much larger is not one.
constexpr std::size_t MaxIndexSize = 4096;
// The stretch of the history just below the index's end that is read to
// check that the index agrees with it.
constexpr std::uint64_t CheckedStretch = ChunkSize;
constexpr std::string_view IndexTag = "orlavo last outcomes 1";

// Reads exactly `size` bytes at `offset`; false at the file's end or on an error.
bool readAt(int fd, char* into, std::size_t size, std::uint64_t offset)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Where a history was when the index was made, and each engine's latest
// ended line in it then.
struct Index
{
    std::uint64_t size = 0;   // the history's length; it ended with a line break there
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    ByEngine<std::optional<std::uint64_t>> lineAt;

    bool operator==(const Index&) const = default;
};

std::optional<std::uint64_t> number(std::string_view digits)
{
    std::uint64_t value = 0;
    if (digits.empty() || digits.size() > 19)
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::string indexText(const Index& index)
{
    std::string text(IndexTag);
    text += "\nhistory " + std::to_string(index.size) + ' ' + std::to_string(index.device) + ' '
            + std::to_string(index.inode) + '\n';
    for (int n = EngineTable::first; n <= EngineTable::last; ++n)
        text += std::to_string(n) + ' ' + (index.lineAt[n] ? std::to_string(*index.lineAt[n]) : "-") + '\n';
    return text;
}

// The index in exactly the form indexText writes, else nothing.
std::optional<Index> parseIndex(std::string_view whole)
{
    std::vector<std::string_view> lines;
    for (std::string_view text = whole; !text.empty();) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos)
            return std::nullopt;
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    if (lines.size() != 2 + EngineCount || lines[0] != IndexTag)
        return std::nullopt;
    const auto words = [](std::string_view line) {
        std::vector<std::string_view> out;
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t blank = std::min(line.find(' ', at), line.size());
            out.push_back(line.substr(at, blank - at));
            at = blank + 1;
        }
        return out;
    };
    Index index;
    const auto history = words(lines[1]);
    if (history.size() != 4 || history[0] != "history")
        return std::nullopt;
    const auto size = number(history[1]), device = number(history[2]), inode = number(history[3]);
    if (!size || !device || !inode)
        return std::nullopt;
    index.size = *size;
    index.device = *device;
    index.inode = *inode;
    for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
        const auto engine = words(lines[static_cast<std::size_t>(1 + n)]);
        if (engine.size() != 2 || engine[0] != std::to_string(n))
            return std::nullopt;
        if (engine[1] == "-")
            continue;
        const auto at = number(engine[1]);
        if (!at || *at >= index.size)
            return std::nullopt;
        index.lineAt[n] = *at;
    }
    // Written back, it must read the same: nothing slipped past the checks.
    if (indexText(index) != whole)
        return std::nullopt;
    return index;
}

// Calls `line(text, offset)` for each line wholly inside [from, end) that
// ends with a line break, the last first, until it returns false. Lines
// longer than MaxHistoryLineLength are skipped. Returns where the last line
// break in the range ends, or `from` when there is none.
template<typename Line>
std::uint64_t readLinesBackwards(int fd, std::uint64_t from, std::uint64_t end, Line&& line,
                                 const std::filesystem::path& file)
{
    // The piece at `from` is a whole line only when a line starts there.
    bool bottomIsLine = from == 0;
    if (from > 0) {
        char before = 0;
        if (!readAt(fd, &before, 1, from - 1))
            throw FileError::unableToRead(file);
        bottomIsLine = before == '\n';
    }
    // One buffer, read backwards in chunks. After each chunk, its first bytes
    // up to the first line break (`carry`) belong to a line whose beginning
    // lies in the next chunk down; they are moved to just behind where that
    // chunk goes.
    std::vector<char> buffer(ChunkSize + MaxHistoryLineLength + 1);
    std::size_t carry = 0;
    bool carryTooLong = false;
    bool atEnd = true;
    bool going = true;
    std::uint64_t wholeEnd = from;
    std::uint64_t pos = end;
    while (pos > from && going) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, pos - from));
        pos -= want;
        std::memmove(buffer.data() + want, buffer.data(), carry);
        if (!readAt(fd, buffer.data(), want, pos))
            throw FileError::unableToRead(file);
        const char* base = buffer.data();
        const std::size_t size = want + carry;
        std::size_t stop = size;
        while (going && stop > 0) {
            const auto* nl = static_cast<const char*>(::memrchr(base, '\n', stop));
            if (!nl)
                break;
            const std::size_t start = static_cast<std::size_t>(nl - base) + 1;
            // What follows the range's last line break is a line cut short.
            if (atEnd)
                wholeEnd = pos + start;
            else if (!(carryTooLong && stop == size))
                going = line(std::string_view(base + start, stop - start), pos + start);
            atEnd = false;
            carryTooLong = false;
            stop = start - 1;
        }
        carry = stop;
        if (carry > MaxHistoryLineLength) {
            carry = 0;
            carryTooLong = true;
        }
    }
    if (going && pos == from && bottomIsLine && !atEnd && !carryTooLong)
        line(std::string_view(buffer.data(), carry), from);
    return wholeEnd;
}

// The ended entry of engine `number` on the line that starts at `offset`
// and ends before `limit`; nothing when the line is anything else.
std::optional<HistoryEntry> entryAt(int fd, std::uint64_t offset, std::uint64_t limit, int number)
{
    if (offset > 0) {
        char before = 0;
        if (!readAt(fd, &before, 1, offset - 1) || before != '\n')
            return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(MaxHistoryLineLength + 1, limit - offset)), '\0');
    if (!readAt(fd, text.data(), text.size(), offset))
        return std::nullopt;
    const std::size_t nl = text.find('\n');
    if (nl == std::string::npos)
        return std::nullopt;
    auto entry = parseHistoryLine(std::string_view(text).substr(0, nl));
    if (!entry || entry->engineNumber != number || entry->outcome == Outcome::Waiting)
        return std::nullopt;
    return entry;
}

// Gathers each engine's latest ended entry from lines read last first.
struct Latest
{
    ByEngine<std::optional<HistoryEntry>> entries;
    ByEngine<std::optional<std::uint64_t>> lineAt;
    int missing = EngineCount;

    // Takes the line if it is the first seen of its engine.
    void take(std::string_view line, std::uint64_t offset)
    {
        const int number = historyLineEngine(line);
        if (number == 0 || entries[number])
            return;
        if (auto entry = parseHistoryLine(line);
            entry && entry->engineNumber == number && entry->outcome != Outcome::Waiting) {
            entries[number] = std::move(*entry);
            lineAt[number] = offset;
            --missing;
        }
    }
};

// The history read from its end until every engine has been seen.
Latest readWhole(int fd, std::uint64_t size, Index& index, const std::filesystem::path& file)
{
    Latest latest;
    index.size = readLinesBackwards(
        fd, 0, size,
        [&](std::string_view line, std::uint64_t offset) {
            latest.take(line, offset);
            return latest.missing > 0;
        },
        file);
    index.lineAt = latest.lineAt;
    return latest;
}

// What the index gives, checked against the history; nothing when they disagree.
std::optional<Latest> readWithIndex(int fd, std::uint64_t size, Index& index,
                                    const std::filesystem::path& file)
{
    Latest latest;
    // Lines added since the index was made, then a stretch below, where the
    // index must name the latest line of every engine met.
    const std::uint64_t checkedFrom = index.size > CheckedStretch ? index.size - CheckedStretch : 0;
    ByEngine<bool> metBelow{};
    bool agrees = true;
    const std::uint64_t wholeEnd = readLinesBackwards(
        fd, checkedFrom, size,
        [&](std::string_view line, std::uint64_t offset) {
            if (offset >= index.size) {
                latest.take(line, offset);
                // Every engine has run since: the index is not needed.
                return latest.missing > 0;
            }
            const int number = historyLineEngine(line);
            if (number == 0 || metBelow[number])
                return true;
            const auto entry = parseHistoryLine(line);
            if (!entry || entry->engineNumber != number || entry->outcome == Outcome::Waiting)
                return true;
            metBelow[number] = true;
            if (index.lineAt[number] != offset) {
                agrees = false;
                return false;
            }
            if (!latest.entries[number]) {
                latest.entries[number] = *entry;
                latest.lineAt[number] = offset;
                --latest.missing;
            }
            return true;
        },
        file);
    if (!agrees)
        return std::nullopt;
    for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
        if (latest.entries[n] || !index.lineAt[n])
            continue;
        // Named by the index below the stretch just read: it must be there,
        // and an engine met in the stretch is named there.
        if (metBelow[n] || *index.lineAt[n] >= checkedFrom)
            return std::nullopt;
        auto entry = entryAt(fd, *index.lineAt[n], index.size, n);
        if (!entry)
            return std::nullopt;
        latest.entries[n] = std::move(*entry);
        latest.lineAt[n] = index.lineAt[n];
        --latest.missing;
    }
    index.size = std::max(index.size, wholeEnd);
    index.lineAt = latest.lineAt;
    return latest;
}

} // namespace

std::filesystem::path lastOutcomesIndexFile(const std::filesystem::path& historyFile)
{
    std::filesystem::path index = historyFile;
    index += ".last";
    return index;
}

ByEngine<std::optional<HistoryEntry>> readLastOutcomes(const std::filesystem::path& historyFile)
{
    FileDescriptor fd(::open(historyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return {};
        throw FileError::unableToRead(historyFile);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw FileError::unableToRead(historyFile);
    const auto size = static_cast<std::uint64_t>(info.st_size);

    const std::filesystem::path indexFile = lastOutcomesIndexFile(historyFile);
    std::optional<Index> index;
    try {
        if (const auto text = readFileIfExists(indexFile, MaxIndexSize, "an index of last outcomes"))
            index = parseIndex(*text);
    } catch (const FileError&) {
        // Not readable, or too large to be one: made anew.
    }
    std::optional<Index> before = index;
    std::optional<Latest> latest;
    // The index must be of this file, and the file must still hold what it did.
    if (index && index->device == info.st_dev && index->inode == info.st_ino && index->size <= size)
        latest = readWithIndex(fd.get(), size, *index, historyFile);
    if (!latest) {
        index = Index{0, info.st_dev, info.st_ino, {}};
        latest = readWhole(fd.get(), size, *index, historyFile);
    }
    if (index != before) {
        try {
            replaceFileContent(indexFile, indexText(*index), Flush::None);
        } catch (const FileError&) {
            // Without an index the next read walks the history again; nothing is lost.
        }
    }
    return std::move(latest->entries);
}

} // namespace orlavo
