/*
 * Counts how many days in a row, back from `now`, a site's or Google property's daily quota was
 * used up, stopping at the first day with quota to spare or after 31 days. Bing, Yandex and Baidu
 * days are read from the quota ledger one at a time. Google's days are counted from the logged
 * inspections of each Pacific day.
 */
#include "core/announce/quota_days.h"

#include "core/engines/engine_store.h"
#include "core/google/pacific_day.h"
#include "core/google/quota_ledger.h"
#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

namespace orlavo::announce {

namespace {

// Looked back no further: a month says as much as a year.
constexpr int MostDays = 31;

} // namespace

int engineQuotaSpentDays(store::Database& db, engines::Engine engine, std::string_view siteAddress, Seconds now)
{
    int days = 0;
    // The engines' days are of fixed length (UTC, Moscow, Beijing): a step of 24 hours is the day before.
    for (Seconds t = now; days < MostDays; t -= std::chrono::hours(24), ++days) {
        const engines::QuotaDay day = engines::quotaToday(db, engine, siteAddress, t);
        // A day counts as spent when the ledger's remaining count is zero or below, or when `used`
        // has reached a known quota (quota 100, used 100: spent). A day with neither value known
        // ends the count.
        const bool spent = (day.remaining && *day.remaining <= 0) || (day.quota && day.used >= *day.quota);
        if (!spent)
            break;
    }
    return days;
}

int googleQuotaSpentDays(store::Database& db, std::string_view property, Seconds now)
{
    int days = 0;
    db.read([&] {
        SQLite::Statement count(db.sql(), "SELECT count(*) FROM google_inspections"
                                          " WHERE property = ? AND inspected_at >= ? AND inspected_at < ?");
        // Pacific days are not always 24 hours long, so each earlier day's start is found from one
        // second before the current start rather than by a fixed step.
        for (Seconds start = google::pacificDayStart(now); days < MostDays; ++days) {
            count.reset();
            count.bind(1, std::string(property));
            count.bind(2, static_cast<std::int64_t>(start.time_since_epoch().count()));
            count.bind(3, static_cast<std::int64_t>(google::nextPacificDayStart(start).time_since_epoch().count()));
            // A failed step, or a count under the daily limit, ends the run of spent days.
            if (!count.executeStep() || static_cast<std::size_t>(count.getColumn(0).getInt64()) < google::InspectionsPerDay)
                break;
            start = google::pacificDayStart(start - std::chrono::seconds(1));
        }
    });
    return days;
}

} // namespace orlavo::announce
