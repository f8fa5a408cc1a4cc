/*
 * Counts URL inspections per property against Google's daily and per-minute quotas, and keeps each
 * inspection in the database. recordInspection writes a row before the request and
 * recordInspectionResult completes it. QuotaLedger::load reads the rows that still count into
 * sorted per-property queues, and the query methods count against the current Pacific day and the
 * last minute.
 */
#include "core/google/quota_ledger.h"

#include "core/google/pacific_day.h"
#include "core/google/shown_text.h"
#include "core/indexnow/ledger.h"
#include "core/store/database.h"
#include "core/store/page_rows.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace orlavo::google {

namespace {

using namespace std::chrono;

constexpr std::string_view Tag = "inspect1";
// A property address is at most a few hundred bytes; longer lines are not the ledger's.
constexpr std::size_t MaxLineLength = 4096;
// Enough for any real account; the ledger cannot grow past it.
constexpr std::size_t MaxProperties = 1000;

std::int64_t count(Seconds time) { return time.time_since_epoch().count(); }

} // namespace

std::string formatQuotaLine(std::string_view property, Seconds time)
{
    // shownText turns tabs and other control characters into blanks, so the property can never add
    // a field separator to the line.
    return std::string(Tag) + '\t' + indexnow::formatUtc(time) + '\t' + shownText(property, MaxLineLength - 32);
}

std::optional<std::pair<std::string, Seconds>> parseQuotaLine(std::string_view line)
{
    if (line.size() > MaxLineLength)
        return std::nullopt;
    // A line with fewer than two tabs leaves second at npos and is refused. The time must be the
    // 20-character UTC form ending in Z, and the property must be non-empty and tab-free.
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.substr(0, first) != Tag)
        return std::nullopt;
    const std::string_view timeText = line.substr(first + 1, second - first - 1);
    const std::string_view property = line.substr(second + 1);
    if (timeText.size() != 20 || timeText.back() != 'Z' || property.empty()
        || property.find('\t') != std::string_view::npos)
        return std::nullopt;
    const auto time = indexnow::parseW3cDate(timeText);
    if (!time)
        return std::nullopt;
    return std::make_pair(std::string(property), *time);
}

void QuotaLedger::add(std::string_view property, Seconds time)
{
    auto it = m_times.find(property);
    if (it == m_times.end()) {
        // A new property past MaxProperties is dropped without notice, while properties already
        // held keep being counted.
        if (m_times.size() >= MaxProperties)
            return;
        it = m_times.emplace(std::string(property), std::deque<Seconds>{}).first;
    }
    std::deque<Seconds>& times = it->second;
    // upper_bound keeps the queue sorted when times arrive out of order, and places equal times
    // after those already held. Since InspectionsPerMinute is below InspectionsPerDay, the 2000
    // kept also cover the minute window.
    times.insert(std::upper_bound(times.begin(), times.end(), time), time);
    // Only the latest day's worth matters for what is left and when a slot frees.
    while (times.size() > InspectionsPerDay)
        times.pop_front();
}

void QuotaLedger::load(store::Database& db, std::string_view property, Seconds now)
{
    db.read([&] {
        SQLite::Statement recent(db.sql(), "SELECT inspected_at FROM google_inspections"
                                           " WHERE property = ? AND inspected_at >= ? ORDER BY inspected_at");
        recent.bind(1, std::string(property));
        // Reading from the earlier of the day's start and a minute ago covers both windows. At
        // 00:00:30 Pacific the day began 30 s ago, but the minute window reaches 30 s into the
        // previous day.
        recent.bind(2, count(std::min(pacificDayStart(now), now - minutes(1))));
        while (recent.executeStep())
            add(property, Seconds{seconds(recent.getColumn(0).getInt64())});
    });
}

std::size_t QuotaLedger::countSince(std::string_view property, Seconds since) const
{
    const auto it = m_times.find(property);
    if (it == m_times.end())
        return 0;
    const std::deque<Seconds>& times = it->second;
    // Counts the times strictly after since, found by binary search in the sorted queue.
    return static_cast<std::size_t>(times.end() - std::upper_bound(times.begin(), times.end(), since));
}

std::size_t QuotaLedger::usedToday(std::string_view property, Seconds now) const
{
    // One second before the day's start, so that an inspection made exactly at Pacific midnight
    // counts for the new day.
    return countSince(property, pacificDayStart(now) - seconds(1));
}

std::size_t QuotaLedger::leftToday(std::string_view property, Seconds now) const
{
    // Clamped so that the unsigned result can never wrap below zero.
    return InspectionsPerDay - std::min(InspectionsPerDay, usedToday(property, now));
}

std::optional<Seconds> QuotaLedger::nextAllowed(std::string_view property, Seconds now) const
{
    const auto it = m_times.find(property);
    if (it == m_times.end())
        return std::nullopt;
    const std::deque<Seconds>& times = it->second;
    std::optional<Seconds> next;
    // The day's quota comes back whole at the next Pacific midnight.
    if (usedToday(property, now) >= InspectionsPerDay)
        next = nextPacificDayStart(now);
    // A slot of the minute frees when the oldest inspection inside it leaves it.
    if (countSince(property, now - minutes(1)) >= InspectionsPerMinute) {
        // This is the InspectionsPerMinute-th newest time. With 600 in the last minute and that
        // one made 40 s ago, the slot frees 20 s from now; the later of this and the day's reset
        // wins.
        const Seconds freesAt = times[times.size() - InspectionsPerMinute] + minutes(1);
        if (!next || *next < freesAt)
            next = freesAt;
    }
    return next;
}

std::int64_t recordInspection(store::Database& db, std::string_view property, std::string_view address, Seconds time)
{
    std::int64_t row = 0;
    db.write([&] {
        store::PageRows pages(db.sql());
        // The inspection is linked to the address's page row when idOf gives one. Otherwise
        // page_id stays unbound and is stored as NULL.
        const std::optional<std::int64_t> page = pages.idOf(address, count(time));
        SQLite::Statement insert(db.sql(), "INSERT INTO google_inspections (property, inspected_at, page_id)"
                                           " VALUES (?, ?, ?)");
        insert.bind(1, std::string(property));
        insert.bind(2, count(time));
        if (page)
            insert.bind(3, *page);
        insert.exec();
        // The rowid of this insert, read inside the same write, is the id that
        // recordInspectionResult later updates.
        row = db.sql().getLastInsertRowid();
    });
    return row;
}

void recordInspectionResult(store::Database& db, std::int64_t inspection, const Inspection& r)
{
    db.write([&] {
        // Fills every answer column of the row inserted by recordInspection. An id that matches no
        // row changes nothing.
        SQLite::Statement update(db.sql(),
                                 "UPDATE google_inspections SET verdict = ?, coverage = ?, indexing_state = ?,"
                                 " robots_txt_state = ?, page_fetch_state = ?, last_crawl = ?, google_canonical = ?,"
                                 " user_canonical = ?, result_link = ? WHERE id = ?");
        update.bind(1, verdictName(r.verdict));
        update.bind(2, r.coverageState);
        update.bind(3, r.indexingState);
        update.bind(4, r.robotsTxtState);
        update.bind(5, r.pageFetchState);
        update.bind(6, r.lastCrawlTime);
        update.bind(7, r.googleCanonical);
        update.bind(8, r.userCanonical);
        update.bind(9, r.resultLink);
        update.bind(10, inspection);
        update.exec();
    });
}

} // namespace orlavo::google
