#include "core/run/run_history.h"

#include "core/files/csv.h"
#include "core/files/file_descriptor.h"
#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/project/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlavo {

const std::string_view historyHeader =
    "Time,Project file,Engine number,Engine,Outcome,HTTP status,Duration (ms),Final address\r\n";

namespace {

constexpr std::size_t FieldCount = 8;
// Longer lines are no entry this program wrote; they are skipped unread.
constexpr std::size_t MaxLineLength = 64 * 1024;
constexpr std::size_t ChunkSize = 64 * 1024;

bool isDigits(std::string_view text, std::size_t maxLength)
{
    if (text.empty() || text.size() > maxLength)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::uint64_t toNumber(std::string_view digits)
{
    std::uint64_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// "YYYY-MM-DD hh:mm:ss"
bool isTime(std::string_view text)
{
    static constexpr std::string_view pattern = "0000-00-00 00:00:00";
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '0' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

// The engine number of a line, read from its third field without checking
// the rest; 0 when it has none. Every field this program writes is quoted.
int engineNumberOf(std::string_view line)
{
    // The time has a fixed width: "YYYY-MM-DD hh:mm:ss",
    constexpr std::size_t afterTime = 22;
    if (line.size() < afterTime || line[0] != '"' || line[afterTime - 2] != '"'
        || line[afterTime - 1] != ',') {
        return 0;
    }
    // Then the project file, quoted, with its quotes doubled.
    std::size_t i = afterTime;
    if (i >= line.size() || line[i] != '"')
        return 0;
    ++i;
    while (true) {
        const std::size_t quote = line.find('"', i);
        if (quote == std::string_view::npos)
            return 0;
        i = quote + 1;
        if (i < line.size() && line[i] == '"') {
            ++i;
            continue;
        }
        break;
    }
    if (i >= line.size() || line[i] != ',')
        return 0;
    ++i;
    const std::size_t end = line.find('"', i + 1);
    if (i >= line.size() || line[i] != '"' || end == std::string_view::npos)
        return 0;
    const std::string_view digits = line.substr(i + 1, end - i - 1);
    if (!isDigits(digits, 2))
        return 0;
    const int number = static_cast<int>(toNumber(digits));
    return number >= EngineTable::first && number <= EngineTable::last ? number : 0;
}

} // namespace

std::string lastRunText(const HistoryEntry& entry)
{
    std::string text = "Last run " + entry.time.substr(0, 16) + ": ";
    text += outcomeWords(entry.outcome);
    if ((entry.outcome == Outcome::Answered || entry.outcome == Outcome::HttpError)
        && entry.httpStatus != 0) {
        text += " " + std::to_string(entry.httpStatus);
    }
    return text;
}

std::string historyLine(const HistoryEntry& entry)
{
    std::string line;
    const auto field = [&line](std::string_view text) {
        if (!line.empty())
            line += ',';
        appendCsvField(line, escapeLineBreaks(text), true);
    };
    field(entry.time);
    field(entry.projectFile);
    field(std::to_string(entry.engineNumber));
    field(entry.name);
    field(outcomeWords(entry.outcome));
    field(std::to_string(entry.httpStatus));
    field(std::to_string(entry.durationMs));
    field(entry.finalAddress);
    line += "\r\n";
    return line;
}

std::optional<HistoryEntry> parseHistoryLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Every field is quoted: a line cut short ends inside one or lacks some.
    if (line.empty() || line.back() != '"')
        return std::nullopt;
    const auto fields = splitCsvLine(line);
    if (!fields || fields->size() != FieldCount)
        return std::nullopt;
    const std::vector<std::string>& f = *fields;
    const auto outcome = outcomeFromWords(f[4]);
    if (!isTime(f[0]) || !isDigits(f[2], 2) || !outcome || !isDigits(f[5], 3)
        || !isDigits(f[6], 19)) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.engineNumber = static_cast<int>(toNumber(f[2]));
    if (entry.engineNumber < EngineTable::first || entry.engineNumber > EngineTable::last)
        return std::nullopt;
    entry.time = f[0];
    entry.projectFile = unescapeLineBreaks(f[1]);
    entry.name = unescapeLineBreaks(f[3]);
    entry.outcome = *outcome;
    entry.httpStatus = static_cast<int>(toNumber(f[5]));
    entry.durationMs = toNumber(f[6]);
    entry.finalAddress = unescapeLineBreaks(f[7]);
    return entry;
}

void appendHistory(const std::filesystem::path& file, const HistoryEntry& entry)
{
    appendLines(file, historyLine(entry), "\r\n", historyHeader);
}

ByEngine<std::optional<HistoryEntry>> readLastOutcomes(const std::filesystem::path& file)
{
    ByEngine<std::optional<HistoryEntry>> last;
    const auto fail = [&] { return FileError::unableToRead(file); };
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return last;
        throw fail();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw fail();

    int missing = EngineCount;
    // Takes one line if it is the first seen of its engine, counted from the end.
    const auto take = [&](std::string_view line) {
        const int number = engineNumberOf(line);
        if (number == 0 || last[number])
            return;
        if (auto entry = parseHistoryLine(line); entry && entry->engineNumber == number) {
            last[number] = std::move(*entry);
            --missing;
        }
    };

    // Read backwards in chunks into one buffer. After each chunk, its first
    // bytes up to the first line break (`carry`) belong to a line whose
    // beginning lies in the next chunk down; they are moved to just behind
    // where that chunk goes.
    std::vector<char> buffer(ChunkSize + MaxLineLength + 1);
    std::size_t carry = 0;
    bool carryTooLong = false;
    bool atFileEnd = true;
    auto pos = static_cast<std::uint64_t>(info.st_size);
    while (pos > 0 && missing > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, pos));
        pos -= want;
        std::memmove(buffer.data() + want, buffer.data(), carry);
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd.get(), buffer.data() + got, want - got,
                                      static_cast<off_t>(pos + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw fail();
            got += static_cast<std::size_t>(n);
        }
        const char* base = buffer.data();
        const std::size_t size = want + carry;
        std::size_t end = size;
        while (missing > 0 && end > 0) {
            // The last line break before `end`.
            const auto* nl = static_cast<const char*>(::memrchr(base, '\n', end));
            if (!nl)
                break;
            const std::size_t start = static_cast<std::size_t>(nl - base) + 1;
            // The piece after the file's last line break is a line cut short.
            if (!atFileEnd && !(carryTooLong && end == size))
                take(std::string_view(base + start, end - start));
            atFileEnd = false;
            carryTooLong = false;
            end = start - 1;
        }
        carry = end;
        if (carry > MaxLineLength) {
            carry = 0;
            carryTooLong = true;
        }
    }
    if (pos == 0 && missing > 0 && !atFileEnd && !carryTooLong)
        take(std::string_view(buffer.data(), carry));
    return last;
}

} // namespace orlavo
