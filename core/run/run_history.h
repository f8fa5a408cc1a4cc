#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/run/run_outcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo {

// One line of the run history: how one engine of a run ended.
struct HistoryEntry
{
    std::string time;          // local time "YYYY-MM-DD hh:mm:ss"
    std::string projectFile;   // empty while the profile is untitled
    int engineNumber = 0;
    std::string name;
    Outcome outcome = Outcome::Answered;
    int httpStatus = 0;
    std::uint64_t durationMs = 0;
    std::string finalAddress;

    bool operator==(const HistoryEntry&) const = default;
};

// An engine's last run for its tool tip: "Last run 2026-12-16 10:42: host not found".
std::string lastRunText(const HistoryEntry& entry);

// The history's first line.
extern const std::string_view historyHeader;

// One CSV line ending in CR LF, every field quoted. Line breaks inside a text
// are written as \r and \n, so each entry is exactly one line of the file.
std::string historyLine(const HistoryEntry& entry);
// The entry of one line without its line break; nullopt for the header and
// for any line that is not a whole entry (one cut short by a crash).
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// Adds one line at the end of the file with a single append, so a crash at
// any moment leaves every earlier line whole. A new file starts with the
// header; a last line left unfinished by a crash is closed first. Throws
// FileError::unableToWrite.
void appendHistory(const std::filesystem::path& file, const HistoryEntry& entry);

// The latest entry of each engine. The file is read from its end and only
// until every engine has been seen; lines that are not whole entries are
// skipped. A missing file has no entries. Throws FileError::unableToRead
// when the file exists but cannot be read.
ByEngine<std::optional<HistoryEntry>> readLastOutcomes(const std::filesystem::path& file);

} // namespace orlavo
