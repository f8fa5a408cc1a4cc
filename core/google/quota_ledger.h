#pragma once

#include "core/indexnow/time_text.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::google {

using indexnow::Seconds;

// Google's URL inspection quotas per property.
constexpr std::size_t InspectionsPerDay = 2000;
constexpr std::size_t InspectionsPerMinute = 600;

// The inspections made, per property, over the last day. A day here is the
// 24 hours before now: never more than Google's calendar day allows, whatever
// the time zone its day starts in.
class QuotaLedger
{
public:
    void add(std::string_view property, Seconds time);
    // Reads the file; a missing file is an empty ledger; a damaged line (a
    // last line cut short included) is skipped. Throws FileError when the
    // file exists but cannot be read.
    void readFile(const std::filesystem::path& file);

    std::size_t usedToday(std::string_view property, Seconds now) const;
    std::size_t leftToday(std::string_view property, Seconds now) const;
    // When the next inspection of the property may start: nullopt for now.
    std::optional<Seconds> nextAllowed(std::string_view property, Seconds now) const;
    std::size_t skippedLines() const { return m_skipped; }
    // The lines readFile read, damaged ones included.
    std::size_t linesRead() const { return m_read; }
    // The records that still count at `now` (the last day's), as ledger lines.
    std::string recentText(Seconds now) const;

private:
    std::size_t countSince(std::string_view property, Seconds since) const;

    std::map<std::string, std::deque<Seconds>, std::less<>> m_times; // per property, oldest first
    std::size_t m_skipped = 0;
    std::size_t m_read = 0;
};

// "inspect1 TIME PROPERTY", tab-separated, without its line break.
std::string formatQuotaLine(std::string_view property, Seconds time);
std::optional<std::pair<std::string, Seconds>> parseQuotaLine(std::string_view line);

// Appends one inspection to the ledger, a private file (0600) in a folder
// made if missing. A last line that an interrupted write cut short is ended
// first, so the new line stands on its own. Throws FileError.
void appendQuotaRecord(const std::filesystem::path& file, std::string_view property, Seconds time);

// The file is read before every inspection and only the last day counts: once
// older lines have piled up (more than the recent ones, and 10,000 at least),
// the file is rewritten with the recent ones only, so it never grows without
// end. Throws FileError.
void trimQuotaLedger(const std::filesystem::path& file, const QuotaLedger& ledger, Seconds now);

} // namespace orlavo::google
