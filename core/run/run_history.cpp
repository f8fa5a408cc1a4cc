/*
 * Writes and reads the run history as quoted CSV lines, one line for each engine outcome.
 * historyEntry and engineOutcome convert between an engine's outcome and the entry that stores it.
 * historyLine formats an entry and shrinks it until it fits the readers' line limit.
 * parseHistoryLine checks the form of each field and accepts lines of 8, 12 or 14 fields.
 * readHistory passes each whole line of a file through the parser and drops the lines it refuses.
 */
#include "core/run/run_history.h"

#include "core/files/csv.h"
#include "core/files/file_error.h"
#include "core/project/text_encoding.h"
#include "core/store/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>


namespace orlavo {

// The columns in the order formatLine writes them. The header doesn't end in a quote, so
// parseHistoryLine refuses it like any other line that isn't an entry.
const std::string_view historyHeader =
    "Time,Project file,Engine number,Engine,Outcome,HTTP status,Duration (ms),Final address,"
    "Run,Kind,Detail,Title,Request,Site address\r\n";

namespace {

// Older lines have the first eight or twelve fields only; new fields go at
// the end, so that a file holding several forms still lines up under its header.
constexpr std::size_t OldFieldCount = 8;
// Field 8 is the run id, 9 the kind, 10 the detail and 11 the title; 12 (request) and 13 (site
// address) exist only in the 14-field form.
constexpr std::size_t RunIdFieldCount = 12;
constexpr std::size_t FieldCount = 14;

bool isDigits(std::string_view text, std::size_t maxLength)
{
    // Empty text and text longer than maxLength fail. This also bounds toNumber: 19 digits stay
    // below 10^19, which fits in 64 bits.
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
    // Reads digits only; each caller checks its text with isDigits first.
    for (char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// '0' stands for a digit, '+' for a sign.
bool matches(std::string_view text, std::string_view pattern)
{
    // The lengths must match exactly, so "2026-12-16T10:42:05Z" fails TimePattern instead of being
    // read in part.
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
// Differs from TimePattern only by the ".000" milliseconds that isoLocalTime adds when asked.
constexpr std::string_view RunIdPattern = "0000-00-00T00:00:00.000+00:00";

std::optional<RunKind> runKindFromWords(std::string_view words)
{
    // Tries both kinds, so every word runKindWords can return maps back; any other text gives
    // nullopt.
    for (RunKind kind : {RunKind::Run, RunKind::Resubmit}) {
        if (runKindWords(kind) == words)
            return kind;
    }
    return std::nullopt;
}


} // namespace

std::string_view runKindWords(RunKind kind)
{
    // Any kind other than Resubmit is written as "run".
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
        // The remainder is negative for times before the epoch, hence the +1000 below.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            time.time_since_epoch()).count() % 1000;
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
        out += text;
    }
    // tm_gmtoff is in seconds east of UTC. For example, 3600 gives 60 minutes and "+01:00", and
    // -16200 gives -270 minutes and "-04:30".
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
    // The engine's reason is stored as detail, and engineOutcome maps it back.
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
    // Cuts the time to the minute, which drops the seconds and the offset. For example,
    // "2026-12-16T10:42:05+01:00" gives "2026-12-16 10:42".
    std::string when = entry.time.substr(0, 16);
    if (when.size() > 10 && when[10] == 'T')
        when[10] = ' ';
    return "Last run " + when + ": " + engineOutcome(entry).describe();
}

namespace {

std::string formatLine(const HistoryEntry& entry)
{
    std::string line;
    // Each field is quoted and has its line breaks escaped. parseHistoryLine relies on this to
    // refuse a line that doesn't end in a quote.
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
    // A zero status is written as an empty field, which parseHistoryLine accepts only on lines of
    // 12 or 14 fields.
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
    // Title and detail are cut together in one step. After that, addresses are dropped whole, one
    // at a time, and the line is checked again after each.
    for (std::string* text : {&fitted.title, &fitted.detail})
        text->resize(utf8PrefixLength(*text, CutTextLength));
    line = formatLine(fitted);
    // The check comes before each clear, so the loop stops at the first address that can stay. If
    // the line still doesn't fit after all three are gone, it is returned as it is.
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
    // The time must match the form for the line's field count, and a line naming NeverEnded is
    // refused.
    if (!matches(f[0], old ? OldTimePattern : TimePattern) || !isDigits(f[2], 2) || !outcome
        || *outcome == Outcome::NeverEnded || !statusOk || !isDigits(f[6], 19)) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.engineNumber = static_cast<int>(toNumber(f[2]));
    // Two digits allow 0 to 99; this check narrows them to the engine table's range.
    if (entry.engineNumber < EngineTable::first || entry.engineNumber > EngineTable::last)
        return std::nullopt;
    // Eight-field lines keep an empty run id and the default kind, Run.
    if (!old) {
        const auto kind = runKindFromWords(f[9]);
        if (!matches(f[8], RunIdPattern) || !kind)
            return std::nullopt;
        entry.runId = f[8];
        entry.kind = *kind;
        entry.detail = unescapeLineBreaks(f[10]);
        entry.title = unescapeLineBreaks(f[11]);
    }
    // Twelve-field lines leave the request and the site address empty.
    if (f.size() == FieldCount) {
        entry.request = unescapeLineBreaks(f[12]);
        entry.siteAddress = unescapeLineBreaks(f[13]);
    }
    entry.time = f[0];
    entry.projectFile = unescapeLineBreaks(f[1]);
    entry.name = unescapeLineBreaks(f[3]);
    entry.outcome = *outcome;
    // The status has at most three digits and the duration at most 19, so neither conversion
    // overflows.
    entry.httpStatus = static_cast<int>(toNumber(f[5]));
    entry.durationMs = toNumber(f[6]);
    entry.finalAddress = unescapeLineBreaks(f[7]);
    return entry;
}

void readHistory(const std::filesystem::path& file,
                 const std::function<void(HistoryEntry&&)>& line)
{
    forEachLine(file, MaxHistoryLineLength, MaxHistoryFileSize, "a run history",
                [&](std::string_view text, bool ended) {
                    // A last line without its break is one a crash cut short.
                    if (!ended)
                        return;
                    // A line that doesn't parse, such as the header, is skipped, and reading goes
                    // on with the next line.
                    if (auto entry = parseHistoryLine(text))
                        line(std::move(*entry));
                });
}

} // namespace orlavo
