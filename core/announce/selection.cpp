#include "core/announce/selection.h"

#include "core/indexnow/ledger.h"
#include "core/site_check/address.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace orlavo::announce {

namespace {

// Addresses looked up per query: bounds the list handed to the database.
constexpr std::size_t Chunk = 4096;

// Per address of the list (by its digest, as the database keeps pages and
// IndexNow's receipts): when IndexNow last took it, and whether the page has
// a site check.
constexpr const char* PagesQuery = R"sql(
    SELECT w.key, r.received_at,
           EXISTS (SELECT 1 FROM pages p JOIN site_checks c ON c.page_id = p.id WHERE p.digest = w.value)
    FROM json_each(?) w LEFT JOIN indexnow_received r ON r.digest = w.value)sql";

// Calls row(index, received, checked) for each address. They are looked up
// in the order of their digests, so that the database reads each part of its
// indexes once rather than jumping about them.
template <class Row>
void lookUp(store::Database& db, const std::vector<std::string>& urls, const Row& row)
{
    std::vector<std::pair<std::int64_t, std::size_t>> order(urls.size()); // digest, index
    for (std::size_t i = 0; i < urls.size(); ++i)
        order[i] = {static_cast<std::int64_t>(indexnow::urlDigest(urls[i])), i};
    std::sort(order.begin(), order.end());
    std::string list;
    list.reserve(std::min(urls.size(), Chunk) * 21 + 2);
    db.read([&] {
        SQLite::Statement query(db.sql(), PagesQuery);
        for (std::size_t first = 0; first < order.size(); first += Chunk) {
            const std::size_t end = std::min(order.size(), first + Chunk);
            list = "[";
            char number[24];
            for (std::size_t n = first; n < end; ++n) {
                if (n > first)
                    list += ',';
                list.append(number, std::to_chars(number, number + sizeof number, order[n].first).ptr);
            }
            list += ']';
            query.reset();
            query.bind(1, list);
            while (query.executeStep()) {
                const std::size_t n = first + static_cast<std::size_t>(query.getColumn(0).getInt64());
                std::optional<Seconds> received;
                if (!query.getColumn(1).isNull())
                    received = Seconds(std::chrono::seconds(query.getColumn(1).getInt64()));
                row(order[n].second, received, query.getColumn(2).getInt() != 0);
            }
        }
    });
}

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
    // Addresses are looked up as they stand, which is their normal form on
    // nearly every sitemap; only one whose check is not found so is brought
    // into it and looked up again.
    std::vector<std::size_t> again;
    std::vector<std::string> normalised;
    lookUp(db, urls,
           [&](std::size_t i, std::optional<Seconds> received, bool checked) {
               due[i] = dueReason(received, i < dates.size() ? dates[i] : std::nullopt, checked);
               if (due[i] != Due::NeverChecked)
                   return;
               std::optional<std::string> normal = site_check::comparableAddress(urls[i]);
               if (normal && *normal != urls[i]) {
                   again.push_back(i);
                   normalised.push_back(std::move(*normal));
               }
           });
    lookUp(db, normalised,
           [&](std::size_t n, std::optional<Seconds>, bool checked) {
               if (checked)
                   due[again[n]] = Due::No;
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
