#pragma once

#include "core/google/answers.h"
#include "core/indexnow/time_text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::store {
class Database;
}

namespace orlavo::google {

using indexnow::Seconds;

// Google's URL inspection quotas per property.
constexpr std::size_t InspectionsPerDay = 2000;
constexpr std::size_t InspectionsPerMinute = 600;

// The inspections made, per property, in the current Pacific day and the
// last minute: what the quotas are counted against.
class QuotaLedger
{
public:
    void add(std::string_view property, Seconds time);
    // Reads the inspections of the property that still count at `now`.
    // Throws DatabaseError.
    void load(store::Database& db, std::string_view property, Seconds now);

    std::size_t usedToday(std::string_view property, Seconds now) const;
    std::size_t leftToday(std::string_view property, Seconds now) const;
    // When the next inspection of the property may start: nullopt for now.
    std::optional<Seconds> nextAllowed(std::string_view property, Seconds now) const;

private:
    std::size_t countSince(std::string_view property, Seconds since) const;

    std::map<std::string, std::deque<Seconds>, std::less<>> m_times; // per property, oldest first
};

// "inspect1 TIME PROPERTY", tab-separated, without its line break: a line of
// the ledger file of earlier versions.
std::string formatQuotaLine(std::string_view property, Seconds time);
std::optional<std::pair<std::string, Seconds>> parseQuotaLine(std::string_view line);

// Records an inspection about to be made, so that it counts against the
// quota whatever its answer; returns its row for the answer. Throws DatabaseError.
std::int64_t recordInspection(store::Database& db, std::string_view property, std::string_view address, Seconds time);
// Keeps what Google answered for a recorded inspection. Throws DatabaseError.
void recordInspectionResult(store::Database& db, std::int64_t inspection, const Inspection& result);

} // namespace orlavo::google
