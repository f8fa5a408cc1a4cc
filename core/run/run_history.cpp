#include "core/run/run_history.h"

#include "core/files/csv.h"
#include "core/files/file_descriptor.h"
#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/project/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlavo {

const std::string_view historyHeader =
    "Time,Project file,Engine number,Engine,Outcome,HTTP status,Duration (ms),Final address,"
    "Run,Kind,Detail,Title,Request,Site address\r\n";

namespace {

// Older lines have the first eight or twelve fields only; new fields go at
// the end, so that a file holding several forms still lines up under its header.
constexpr std::size_t OldFieldCount = 8;
constexpr std::size_t RunIdFieldCount = 12;
constexpr std::size_t FieldCount = 14;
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

// '0' stands for a digit, '+' for a sign.
bool matches(std::string_view text, std::string_view pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = pattern[i] == '0'   ? text[i] >= '0' && text[i] <= '9'
                        : pattern[i] == '+' ? text[i] == '+' || text[i] == '-'
                                            : text[i] == pattern[i];
        if (!ok)
            return false;
    }
    return true;
}

constexpr std::string_view OldTimePattern = "0000-00-00 00:00:00";
constexpr std::string_view TimePattern = "0000-00-00T00:00:00+00:00";
constexpr std::string_view RunIdPattern = "0000-00-00T00:00:00.000+00:00";

std::optional<RunKind> runKindFromWords(std::string_view words)
{
    for (RunKind kind : {RunKind::Run, RunKind::Resubmit}) {
        if (runKindWords(kind) == words)
            return kind;
    }
    return std::nullopt;
}

// The position after the quoted field that starts at i; npos when there is none.
std::size_t afterQuotedField(std::string_view line, std::size_t i)
{
    if (i >= line.size() || line[i] != '"')
        return std::string_view::npos;
    ++i;
    while (true) {
        const std::size_t quote = line.find('"', i);
        if (quote == std::string_view::npos)
            return quote;
        i = quote + 1;
        if (i < line.size() && line[i] == '"') {
            ++i;
            continue;
        }
        return i;
    }
}

} // namespace

int historyLineEngine(std::string_view line)
{
    // Every field this program writes is quoted. The readers call this for
    // every line they pass, so the engine field is found without searching
    // where the form allows it: the time has a fixed width, and the engine
    // number (one or two digits) follows the project file.
    std::size_t i = 0;
    for (std::string_view time : {TimePattern, OldTimePattern}) {
        const std::size_t width = time.size();
        if (line.size() > width + 2 && line[0] == '"' && line[11] == time[10]
            && line[width + 1] == '"' && line[width + 2] == ',') {
            i = width + 3;
            break;
        }
    }
    for (int skip = i == 0 ? 0 : 1; skip < 2; ++skip) {
        i = afterQuotedField(line, i);
        if (i >= line.size() || line[i] != ',')
            return 0;
        ++i;
    }
    if (i + 3 >= line.size() || line[i] != '"')
        return 0;
    const std::size_t length = line[i + 2] == '"' ? 1 : line[i + 3] == '"' ? 2 : 0;
    const std::string_view digits = line.substr(i + 1, length);
    if (!isDigits(digits, 2))
        return 0;
    const int number = static_cast<int>(toNumber(digits));
    return number >= EngineTable::first && number <= EngineTable::last ? number : 0;
}

std::string_view runKindWords(RunKind kind)
{
    return kind == RunKind::Resubmit ? "resubmit" : "run";
}

std::string isoLocalTime(std::chrono::system_clock::time_point time, bool milliseconds)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::string out = text;
    if (milliseconds) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            time.time_since_epoch()).count() % 1000;
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
        out += text;
    }
    const long offset = local.tm_gmtoff / 60;
    const long magnitude = offset < 0 ? -offset : offset;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return out + text;
}

HistoryEntry historyEntry(const EngineOutcome& engine, const PassInfo& pass, const std::string& time)
{
    HistoryEntry entry;
    entry.runId = pass.runId;
    entry.kind = pass.kind;
    entry.time = time;
    entry.projectFile = pass.projectFile;
    entry.siteAddress = pass.siteAddress;
    entry.engineNumber = engine.engineNumber;
    entry.name = engine.name;
    entry.outcome = engine.outcome;
    entry.httpStatus = engine.httpStatus;
    entry.durationMs = engine.durationMs;
    entry.finalAddress = engine.finalAddress;
    entry.detail = engine.reason;
    entry.title = engine.title;
    entry.request = engine.request;
    return entry;
}

EngineOutcome engineOutcome(const HistoryEntry& entry)
{
    EngineOutcome engine;
    engine.engineNumber = entry.engineNumber;
    engine.name = entry.name;
    engine.outcome = entry.outcome;
    engine.httpStatus = entry.httpStatus;
    engine.durationMs = entry.durationMs;
    engine.finalAddress = entry.finalAddress;
    engine.reason = entry.detail;
    engine.title = entry.title;
    engine.request = entry.request;
    return engine;
}

std::string lastRunText(const HistoryEntry& entry)
{
    std::string when = entry.time.substr(0, 16);
    if (when.size() > 10 && when[10] == 'T')
        when[10] = ' ';
    return "Last run " + when + ": " + engineOutcome(entry).describe();
}

namespace {

std::string formatLine(const HistoryEntry& entry)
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
    field(entry.httpStatus > 0 ? std::to_string(entry.httpStatus) : std::string());
    field(std::to_string(entry.durationMs));
    field(entry.finalAddress);
    field(entry.runId);
    field(runKindWords(entry.kind));
    field(entry.detail);
    field(entry.title);
    field(entry.request);
    field(entry.siteAddress);
    line += "\r\n";
    return line;
}

// What is left of a page title or a failure's detail that would make a line too long.
constexpr std::size_t CutTextLength = 1024;

} // namespace

std::string historyLine(const HistoryEntry& entry)
{
    std::string line = formatLine(entry);
    const auto fits = [&line] { return line.size() <= MaxHistoryLineLength; };
    if (fits())
        return line;
    HistoryEntry fitted = entry;
    for (std::string* text : {&fitted.title, &fitted.detail})
        text->resize(utf8PrefixLength(*text, CutTextLength));
    line = formatLine(fitted);
    for (std::string* address : {&fitted.request, &fitted.finalAddress, &fitted.siteAddress}) {
        if (fits())
            break;
        address->clear();
        line = formatLine(fitted);
    }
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
    if (!fields
        || (fields->size() != FieldCount && fields->size() != RunIdFieldCount
            && fields->size() != OldFieldCount)) {
        return std::nullopt;
    }
    const std::vector<std::string>& f = *fields;
    const bool old = f.size() == OldFieldCount;
    const auto outcome = outcomeFromWords(f[4]);
    // Older lines wrote a missing status as 0.
    const bool statusOk = old ? isDigits(f[5], 3) : f[5].empty() || isDigits(f[5], 3);
    if (!matches(f[0], old ? OldTimePattern : TimePattern) || !isDigits(f[2], 2) || !outcome
        || *outcome == Outcome::NeverEnded || !statusOk || !isDigits(f[6], 19)) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.engineNumber = static_cast<int>(toNumber(f[2]));
    if (entry.engineNumber < EngineTable::first || entry.engineNumber > EngineTable::last)
        return std::nullopt;
    if (!old) {
        const auto kind = runKindFromWords(f[9]);
        if (!matches(f[8], RunIdPattern) || !kind)
            return std::nullopt;
        entry.runId = f[8];
        entry.kind = *kind;
        entry.detail = unescapeLineBreaks(f[10]);
        entry.title = unescapeLineBreaks(f[11]);
    }
    if (f.size() == FieldCount) {
        entry.request = unescapeLineBreaks(f[12]);
        entry.siteAddress = unescapeLineBreaks(f[13]);
    }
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
    appendHistory(file, std::vector<HistoryEntry>{entry});
}

void appendHistory(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries)
{
    std::string text;
    for (const HistoryEntry& entry : entries)
        text += historyLine(entry);
    appendLines(file, text, "\r\n", historyHeader);
}

void readHistory(const std::filesystem::path& file,
                 const std::function<void(HistoryEntry&&)>& line)
{
    const auto fail = [&] { return FileError::unableToRead(file); };
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return;
        throw fail();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw fail();

    // One buffer: the unfinished line of the last chunk, then the next chunk.
    std::vector<char> buffer(ChunkSize + MaxHistoryLineLength + 1);
    std::size_t kept = 0;
    bool skipping = false; // inside a line too long to be an entry
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer.data() + kept, ChunkSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail();
        if (n == 0)
            break; // what is left has no line break: a line cut short
        const std::size_t size = kept + static_cast<std::size_t>(n);
        std::size_t start = 0;
        while (const auto* nl = static_cast<const char*>(
                   std::memchr(buffer.data() + start, '\n', size - start))) {
            const std::size_t end = static_cast<std::size_t>(nl - buffer.data());
            if (!skipping) {
                if (auto entry = parseHistoryLine(std::string_view(buffer.data() + start, end - start)))
                    line(std::move(*entry));
            }
            skipping = false;
            start = end + 1;
        }
        kept = size - start;
        if (kept > MaxHistoryLineLength) {
            kept = 0;
            skipping = true;
        }
        std::memmove(buffer.data(), buffer.data() + start, kept);
    }
}

} // namespace orlavo
