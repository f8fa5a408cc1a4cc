#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/run/run_outcome.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// Whether a pass sent the ticked engines or the failed ones again.
enum class RunKind { Run, Resubmit };

std::string_view runKindWords(RunKind kind);

// One line of the run history: how one engine of a run ended, or, with
// Outcome::Waiting, that a pass queued it.
struct HistoryEntry
{
    // The run's start, "2026-12-16T10:42:05.123+01:00"; both passes of a run
    // share it. Empty on lines written before runs had an id.
    std::string runId;
    RunKind kind = RunKind::Run;
    // "2026-12-16T10:42:05+01:00"; "2026-12-16 10:42:05" (local) on older lines.
    std::string time;
    std::string projectFile;   // empty while the profile is untitled
    int engineNumber = 0;
    std::string name;
    Outcome outcome = Outcome::Answered;
    int httpStatus = 0;        // 0: none came
    std::uint64_t durationMs = 0;
    std::string finalAddress;
    std::string detail;        // the browser's words for a failure
    std::string title;
    // The address sent; it may hold the user's personal details, as the
    // profile does. Empty on older lines and when too long to keep.
    std::string request;
    std::string siteAddress;   // the profile's when the pass was sent

    bool operator==(const HistoryEntry&) const = default;
};

// What the lines of one pass share.
struct PassInfo
{
    std::string runId;
    RunKind kind = RunKind::Run;
    std::string projectFile;
    std::string siteAddress;
};


// Local time in ISO 8601 with its UTC offset: "2026-12-16T10:42:05+01:00",
// with milliseconds when asked ("...:05.123+01:00").
std::string isoLocalTime(std::chrono::system_clock::time_point time, bool milliseconds = false);

// The entry of an engine's outcome in a pass of a run, ended at `time`.
HistoryEntry historyEntry(const EngineOutcome& engine, const PassInfo& pass, const std::string& time);
// The outcome an entry records.
EngineOutcome engineOutcome(const HistoryEntry& entry);

// An engine's last run for its tool tip:
// "Last run 2026-12-16 10:42: connection failed: connection refused".
std::string lastRunText(const HistoryEntry& entry);

// The history's first line.
extern const std::string_view historyHeader;

// One CSV line ending in CR LF, every field quoted. Line breaks inside a text
// are written as \r and \n, so each entry is exactly one line of the file.
// A line is never longer than the readers take (MaxHistoryLineLength): when
// the texts would make it so, the title and the failure's detail are cut,
// then the request, the final and the site address are left out, in this
// order, until it fits (never a part of an address: it would be wrong).
std::string historyLine(const HistoryEntry& entry);
// The entry of one line without its line break, in this form or the older
// ones of eight and twelve fields; nullopt for the header and for any line that is not a
// whole entry (one cut short by a crash).
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// Lines longer than this are no entry this program wrote; readers skip them unread.
constexpr std::size_t MaxHistoryLineLength = 64 * 1024;

// A history larger than this is refused: no run history of this program grows so far.
constexpr std::size_t MaxHistoryFileSize = std::size_t{1} << 30;

// Calls `line` with each whole entry of the file, first to last. A missing
// file has none. Throws FileError::unableToRead, or FileError::tooLarge.
void readHistory(const std::filesystem::path& file,
                 const std::function<void(HistoryEntry&&)>& line);

} // namespace orlavo
