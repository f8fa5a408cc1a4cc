#include "core/announce/selection.h"

#include "core/indexnow/ledger.h"
#include "core/site_check/address.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

namespace orlavo::announce {

namespace {

// Addresses looked up per query: bounds the list handed to the database.
constexpr std::size_t Chunk = 4096;

// A key to look up (an address's digest, a page's id) and the place of its address.
using Keyed = std::vector<std::pair<std::int64_t, std::uint32_t>>;

// Per address (by its digest, as the database keeps pages and IndexNow's
// receipts): when IndexNow last took it, and its page.
constexpr const char* ReceivedQuery = R"sql(
    SELECT w.key, r.received_at, p.id FROM json_each(?) w
    LEFT JOIN indexnow_received r ON r.digest = w.value
    LEFT JOIN pages p ON p.digest = w.value)sql";
// The pages of the list that have a site check.
constexpr const char* CheckedQuery = R"sql(
    SELECT w.key FROM json_each(?) w WHERE EXISTS (SELECT 1 FROM site_checks c WHERE c.page_id = w.value))sql";

// Runs the query over the keys, a part at a time, each part handed over as
// one JSON list; row(n, query) for each row, n the key's place in `keys`.
// Keys go in ascending, so that the database reads each part of its indexes
// once rather than jumping about them: a small page cache does.
template <class Row>
void eachRow(SQLite::Statement& query, const Keyed& keys, const Row& row)
{
    std::string list;
    list.reserve(std::min(keys.size(), Chunk) * 21 + 2);
    char number[24];
    for (std::size_t first = 0; first < keys.size(); first += Chunk) {
        const std::size_t end = std::min(keys.size(), first + Chunk);
        list = "[";
        for (std::size_t n = first; n < end; ++n) {
            if (n > first)
                list += ',';
            list.append(number, std::to_chars(number, number + sizeof number, keys[n].first).ptr);
        }
        list += ']';
        query.reset();
        query.bind(1, list);
        while (query.executeStep())
            row(first + static_cast<std::size_t>(query.getColumn(0).getInt64()), query);
    }
}

// The digests of the addresses, ascending, with their places.
Keyed digestsOf(const std::vector<std::string>& urls)
{
    Keyed keys(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
        keys[i] = {static_cast<std::int64_t>(indexnow::urlDigest(urls[i])), static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Keeps of `pages` (page id, place) those whose page has a site check.
void keepChecked(SQLite::Statement& checked, Keyed& pages)
{
    std::sort(pages.begin(), pages.end());
    std::vector<bool> has(pages.size());
    eachRow(checked, pages, [&](std::size_t n, SQLite::Statement&) { has[n] = true; });
    std::size_t kept = 0;
    for (std::size_t n = 0; n < pages.size(); ++n)
        if (has[n])
            pages[kept++] = pages[n];
    pages.resize(kept);
}

// The connection's page cache made small while a large lookup runs in key
// order, and as it was afterwards: the lookup needs no more, and what a large
// cache would hold is memory the run keeps.
class SmallCache
{
public:
    explicit SmallCache(SQLite::Database& db)
        : m_db(db)
        , m_was(db.execAndGet("PRAGMA cache_size").getInt())
    {
        m_db.exec("PRAGMA cache_size = -256");
    }
    ~SmallCache() { m_db.exec("PRAGMA cache_size = " + std::to_string(m_was)); }
    SmallCache(const SmallCache&) = delete;
    SmallCache& operator=(const SmallCache&) = delete;

private:
    SQLite::Database& m_db;
    int m_was;
};

} // namespace

Due dueReason(std::optional<Seconds> lastAccepted, std::optional<Seconds> sitemapDate, bool checked)
{
    if (!lastAccepted)
        return Due::New;
    if (sitemapDate && *sitemapDate > *lastAccepted)
        return Due::Changed;
    if (!checked)
        return Due::NeverChecked;
    return Due::No;
}

bool keptCheckStands(const site_check::CheckStore& kept, std::string_view address,
                     std::optional<Seconds> sitemapDate, std::int64_t now, std::int64_t maxAgeSeconds)
{
    const site_check::StoredCheck* k = kept.find(address);
    return k && maxAgeSeconds > 0 && !kept.needsCheck(address, now, maxAgeSeconds)
        && (!sitemapDate || k->checkedAt >= sitemapDate->time_since_epoch().count());
}

std::vector<Due> dueOfPages(store::Database& db, const std::vector<std::string>& urls,
                            const std::vector<std::optional<Seconds>>& dates, std::int64_t now,
                            std::int64_t maxAgeSeconds)
{
    std::vector<Due> due(urls.size(), Due::New);
    db.read([&] {
        SmallCache cache(db.sql());
        SQLite::Statement received(db.sql(), ReceivedQuery);
        SQLite::Statement checked(db.sql(), CheckedQuery);
        // First when IndexNow took each page; where that leaves the choice to
        // whether it was ever checked, its page is asked after.
        // A place's digest, once read, gives way to its page's id (0: none asked).
        Keyed pages = digestsOf(urls);
        eachRow(received, pages, [&](std::size_t n, SQLite::Statement& row) {
            const std::uint32_t i = pages[n].second;
            std::optional<Seconds> taken;
            if (!row.getColumn(1).isNull())
                taken = Seconds(std::chrono::seconds(row.getColumn(1).getInt64()));
            due[i] = dueReason(taken, i < dates.size() ? dates[i] : std::nullopt, false);
            pages[n].first = due[i] == Due::NeverChecked && !row.getColumn(2).isNull() ? row.getColumn(2).getInt64() : 0;
        });
        std::erase_if(pages, [](const auto& p) { return p.first == 0; });
        keepChecked(checked, pages);
        for (const auto& [page, i] : pages)
            due[i] = Due::No;
        // Addresses are looked up as they stand, which is their normal form on
        // nearly every sitemap; only one whose check is not found so is brought
        // into it and looked up again.
        std::vector<std::string> normalised;
        std::vector<std::uint32_t> places;
        for (std::size_t i = 0; i < urls.size(); ++i) {
            if (due[i] != Due::NeverChecked)
                continue;
            std::optional<std::string> normal = site_check::comparableAddress(urls[i]);
            if (normal && *normal != urls[i]) {
                normalised.push_back(std::move(*normal));
                places.push_back(static_cast<std::uint32_t>(i));
            }
        }
        if (normalised.empty())
            return;
        pages = digestsOf(normalised);
        eachRow(received, pages, [&](std::size_t n, SQLite::Statement& row) {
            pages[n].first = row.getColumn(2).isNull() ? 0 : row.getColumn(2).getInt64();
        });
        std::erase_if(pages, [](const auto& p) { return p.first == 0; });
        for (auto& p : pages)
            p.second = places[p.second];
        keepChecked(checked, pages);
        for (const auto& [page, i] : pages)
            due[i] = Due::No;
    });

    // A page never taken is checked again only once its kept check no longer
    // stands; until then, one found not ready stays so.
    std::vector<std::string> fresh;
    for (std::size_t i = 0; i < urls.size(); ++i)
        if (due[i] == Due::New)
            fresh.push_back(urls[i]);
    if (fresh.empty())
        return due;
    const site_check::CheckStore kept = site_check::CheckStore::load(db, fresh);
    if (kept.records().empty())
        return due;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (due[i] != Due::New)
            continue;
        const site_check::StoredCheck* k = kept.find(urls[i]);
        if (k && k->readiness == site_check::Readiness::NotReady
            && keptCheckStands(kept, urls[i], i < dates.size() ? dates[i] : std::nullopt, now, maxAgeSeconds))
            due[i] = Due::KeptNotReady;
    }
    return due;
}

std::string_view dueText(Due due)
{
    switch (due) {
    case Due::No:
        return "unchanged";
    case Due::New:
        return "new";
    case Due::Changed:
        return "changed";
    case Due::NeverChecked:
        return "never checked";
    case Due::KeptNotReady:
        return "not ready when last checked";
    }
    return "unchanged";
}

} // namespace orlavo::announce
