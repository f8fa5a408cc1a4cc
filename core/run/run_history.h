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

    bool operator==(const HistoryEntry&) const = default;
};

// Local time in ISO 8601 with its UTC offset: "2026-12-16T10:42:05+01:00",
// with milliseconds when asked ("...:05.123+01:00").
std::string isoLocalTime(std::chrono::system_clock::time_point time, bool milliseconds = false);

// The entry of an engine's outcome in a pass of a run, ended at `time`.
HistoryEntry historyEntry(const EngineOutcome& engine, const std::string& runId, RunKind kind,
                          const std::string& time, const std::string& projectFile);
// The outcome an entry records (without the request, which is not kept).
EngineOutcome engineOutcome(const HistoryEntry& entry);

// An engine's last run for its tool tip:
// "Last run 2026-12-16 10:42: connection failed: connection refused".
std::string lastRunText(const HistoryEntry& entry);

// The history's first line.
extern const std::string_view historyHeader;

// One CSV line ending in CR LF, every field quoted. Line breaks inside a text
// are written as \r and \n, so each entry is exactly one line of the file.
std::string historyLine(const HistoryEntry& entry);
// The entry of one line without its line break, in this form or the older
// one of eight fields; nullopt for the header and for any line that is not a
// whole entry (one cut short by a crash).
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// Adds lines at the end of the file with a single append, so a crash at any
// moment leaves every earlier line whole. A new file starts with the header;
// a last line left unfinished by a crash is closed first. Throws
// FileError::unableToWrite.
void appendHistory(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries);
void appendHistory(const std::filesystem::path& file, const HistoryEntry& entry);

// The latest ended entry of each engine. The file is read from its end and
// only until every engine has been seen; lines that are not whole entries are
// skipped. A missing file has no entries. Throws FileError::unableToRead
// when the file exists but cannot be read.
ByEngine<std::optional<HistoryEntry>> readLastOutcomes(const std::filesystem::path& file);

// Calls `line` with each whole entry of the file, first to last. A missing
// file has none. Throws FileError::unableToRead.
void readHistory(const std::filesystem::path& file,
                 const std::function<void(HistoryEntry&&)>& line);

} // namespace orlavo
