/*
 * Keeps in SQLite what each engine was sent and what it answered, per site and per page, and reads
 * it back for planning and reports. Writes run inside db.write and reads inside db.read. A
 * statement that runs once per item is prepared once and reset between items. recordEngineSend
 * writes one send row, one row per known page, facts for answered pages and the day's quota tally.
 * lastTaken and waitUntil feed those rows back into the next plan.
 */
#include "core/engines/engine_store.h"

#include "core/site_check/address.h"
#include "core/store/database.h"
#include "core/store/page_rows.h"

#include <SQLiteCpp/Statement.h>

namespace orlavo::engines {

namespace {

std::int64_t seconds(Seconds time)
{
    // Times are stored as whole seconds since the epoch, in integer columns.
    return time.time_since_epoch().count();
}

void bindOptional(SQLite::Statement& s, int index, std::optional<long long> value)
{
    // An absent value binds SQL NULL, which the coalesce in addToQuota reads as "keep what is
    // stored".
    if (value)
        s.bind(index, static_cast<std::int64_t>(*value));
    else
        s.bind(index);
}

// Adds `used` to the day's row and keeps what the engine said, when it said anything.
void addToQuota(SQLite::Database& db, Engine engine, std::int64_t site, Seconds time, long long used,
                std::optional<long long> quota, std::optional<long long> remaining)
{
    // There is one row per engine, site and engine day. used adds up across sends, while quota and
    // remaining keep their last known values when a later call brings none. For example, a send
    // with 10 accepted and remaining 90, followed by one with 5 accepted and no remaining, leaves
    // used 15 and remaining 90.
    SQLite::Statement s(db, R"sql(
        INSERT INTO engine_quotas (engine, site_id, day, used, quota, remaining, updated_at)
        VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
        ON CONFLICT (engine, site_id, day) DO UPDATE SET
          used = used + excluded.used,
          quota = coalesce(excluded.quota, quota),
          remaining = coalesce(excluded.remaining, remaining),
          updated_at = excluded.updated_at)sql");
    s.bind(1, std::string(engineKey(engine)));
    s.bind(2, site);
    s.bind(3, engineDay(engine, time));
    s.bind(4, static_cast<std::int64_t>(used));
    bindOptional(s, 5, quota);
    bindOptional(s, 6, remaining);
    s.bind(7, seconds(time));
    s.exec();
}

void putFacts(SQLite::Database& db, Engine engine, std::int64_t page, Seconds time, const Facts& facts)
{
    SQLite::Statement s(db, R"sql(
        INSERT INTO engine_page_facts (page_id, engine, fact, value, observed_at) VALUES (?, ?, ?, ?, ?)
        ON CONFLICT (page_id, engine, fact) DO UPDATE SET value = excluded.value, observed_at = excluded.observed_at)sql");
    // A fact already stored for this page and engine is overwritten, along with its time. Facts
    // not named here stay as they were.
    for (const auto& [fact, value] : facts) {
        s.reset();
        s.bind(1, page);
        s.bind(2, std::string(engineKey(engine)));
        s.bind(3, fact);
        s.bind(4, value);
        s.bind(5, seconds(time));
        s.exec();
    }
}

std::optional<std::int64_t> findSite(SQLite::Database& db, std::string_view siteAddress)
{
    // Only looks up an existing site, by scheme, host and port. An address that siteParts cannot
    // split, or one with no row, gives nullopt.
    const std::optional<store::SiteParts> parts = store::siteParts(siteAddress);
    if (!parts)
        return std::nullopt;
    SQLite::Statement s(db, "SELECT id FROM sites WHERE scheme = ? AND host = ? AND port = ?");
    s.bind(1, parts->scheme);
    s.bind(2, parts->host);
    s.bind(3, parts->port);
    if (!s.executeStep())
        return std::nullopt;
    return s.getColumn(0).getInt64();
}

} // namespace

void recordEngineSend(store::Database& db, const EngineSend& send)
{
    db.write([&] {
        SQLite::Database& sql = db.sql();
        store::PageRows pages(sql);
        // All rows of one send are written inside a single db.write call. The send row is kept
        // even when the site has no id, with a NULL site_id.
        const std::optional<std::int64_t> site = pages.siteOf(send.siteAddress);
        SQLite::Statement row(sql, "INSERT INTO engine_sends (engine, site_id, sent_at, status, answer, retry_at) "
                                   "VALUES (?, ?, ?, ?, ?, ?)");
        row.bind(1, std::string(engineKey(send.engine)));
        if (site)
            row.bind(2, *site);
        else
            row.bind(2);
        row.bind(3, seconds(send.time));
        row.bind(4, send.status);
        row.bind(5, send.answer);
        if (send.retryAt)
            row.bind(6, seconds(*send.retryAt));
        else
            row.bind(6);
        row.exec();
        const std::int64_t sendId = sql.getLastInsertRowid();
        SQLite::Statement page(sql, "INSERT OR REPLACE INTO engine_send_pages (send_id, page_id, accepted, refusal) "
                                    "VALUES (?, ?, ?, ?)");
        long long taken = 0;
        const Facts submitted{{"submitted", indexnow::formatUtc(send.time)}};
        for (const SentAddress& a : send.addresses) {
            // An address with no page id is skipped entirely: it gets no row, no fact, and is not
            // counted.
            const std::optional<std::int64_t> id = pages.idOf(a.url, seconds(send.time));
            if (!id)
                continue;
            page.reset();
            page.bind(1, sendId);
            page.bind(2, *id);
            // accepted has three values: true binds 1, false binds 0, and an address the engine
            // said nothing about binds NULL.
            if (a.accepted)
                page.bind(3, *a.accepted ? 1 : 0);
            else
                page.bind(3);
            if (a.refusal.empty())
                page.bind(4);
            else
                page.bind(4, a.refusal);
            page.exec();
            // Only accepted pages count toward the day's used tally and get the submitted fact.
            // Every answered page gets an answer fact, holding either "accepted" or the refusal
            // text.
            if (a.accepted.value_or(false)) {
                ++taken;
                putFacts(sql, send.engine, *id, send.time, submitted);
            }
            if (a.accepted)
                putFacts(sql, send.engine, *id, send.time, {{"answer", *a.accepted ? "accepted" : a.refusal}});
        }
        // This runs even when no page was accepted, so any quota and remaining the engine reported
        // are still kept. With no site id, nothing is tallied.
        if (site)
            addToQuota(sql, send.engine, *site, send.time, taken, send.quota, send.remaining);
    });
}

void recordQuota(store::Database& db, Engine engine, std::string_view siteAddress, Seconds time,
                 std::optional<long long> quota, std::optional<long long> remaining)
{
    db.write([&] {
        store::PageRows pages(db.sql());
        // With no site id, nothing is written.
        if (const std::optional<std::int64_t> site = pages.siteOf(siteAddress))
            addToQuota(db.sql(), engine, *site, time, 0, quota, remaining);
    });
}

QuotaDay quotaToday(store::Database& db, Engine engine, std::string_view siteAddress, Seconds now)
{
    QuotaDay out;
    // The day is filled in even when nothing is stored, so a caller can still show which quota day
    // it is in.
    out.day = engineDay(engine, now);
    db.read([&] {
        const std::optional<std::int64_t> site = findSite(db.sql(), siteAddress);
        if (!site)
            return;
        SQLite::Statement s(db.sql(), "SELECT used, quota, remaining FROM engine_quotas "
                                      "WHERE engine = ? AND site_id = ? AND day = ?");
        s.bind(1, std::string(engineKey(engine)));
        s.bind(2, *site);
        s.bind(3, out.day);
        if (!s.executeStep())
            return;
        out.used = s.getColumn(0).getInt64();
        if (!s.getColumn(1).isNull())
            out.quota = s.getColumn(1).getInt64();
        if (!s.getColumn(2).isNull())
            out.remaining = s.getColumn(2).getInt64();
    });
    return out;
}

void recordPageFacts(store::Database& db, Engine engine, std::string_view address, Seconds time, const Facts& facts)
{
    db.write([&] {
        store::PageRows pages(db.sql());
        if (const std::optional<std::int64_t> id = pages.idOf(address, seconds(time)))
            putFacts(db.sql(), engine, *id, time, facts);
    });
}

std::map<std::string, std::string> pageFacts(store::Database& db, Engine engine, std::string_view address)
{
    std::map<std::string, std::string> out;
    // Pages are stored under their comparable address, so the lookup normalises first. An address
    // that cannot be normalised gives an empty map.
    const std::optional<std::string> normalised = site_check::comparableAddress(address);
    if (!normalised)
        return out;
    db.read([&] {
        SQLite::Statement s(db.sql(), "SELECT f.fact, f.value FROM engine_page_facts f JOIN pages p ON p.id = f.page_id "
                                      "WHERE p.address = ? AND f.engine = ?");
        s.bind(1, *normalised);
        s.bind(2, std::string(engineKey(engine)));
        while (s.executeStep())
            out[s.getColumn(0).getString()] = s.getColumn(1).getString();
    });
    return out;
}

std::vector<PageFacts> sitePageFacts(store::Database& db, Engine engine, std::string_view siteAddress)
{
    std::vector<PageFacts> out;
    db.read([&] {
        const std::optional<std::int64_t> site = findSite(db.sql(), siteAddress);
        if (!site)
            return;
        SQLite::Statement s(db.sql(), "SELECT p.address, f.fact, f.value FROM pages p "
                                      "JOIN engine_page_facts f ON f.page_id = p.id AND f.engine = ? "
                                      "WHERE p.site_id = ? ORDER BY p.address");
        s.bind(1, std::string(engineKey(engine)));
        s.bind(2, *site);
        while (s.executeStep()) {
            std::string address = s.getColumn(0).getString();
            // Rows come ordered by address, so one page's facts are consecutive and a change of
            // address starts a new entry.
            if (out.empty() || out.back().address != address)
                out.push_back({std::move(address), {}});
            out.back().facts[s.getColumn(1).getString()] = s.getColumn(2).getString();
        }
    });
    return out;
}

std::unordered_map<std::string, Seconds> lastTaken(store::Database& db, Engine engine,
                                                   const std::vector<std::string_view>& urls)
{
    std::unordered_map<std::string, Seconds> out;
    db.read([&] {
        // Only sends in which the engine accepted the page count, and the latest such send's time
        // is taken. A page never accepted gets no entry. Keys are normalised addresses.
        SQLite::Statement s(db.sql(), R"sql(
            SELECT max(e.sent_at) FROM pages p
            JOIN engine_send_pages sp ON sp.page_id = p.id AND sp.accepted = 1
            JOIN engine_sends e ON e.id = sp.send_id AND e.engine = ?
            WHERE p.address = ?)sql");
        for (std::string_view url : urls) {
            const std::optional<std::string> normalised = site_check::comparableAddress(url);
            if (!normalised)
                continue;
            s.reset();
            s.bind(1, std::string(engineKey(engine)));
            s.bind(2, *normalised);
            if (s.executeStep() && !s.getColumn(0).isNull())
                out[*normalised] = Seconds(std::chrono::seconds(s.getColumn(0).getInt64()));
        }
    });
    return out;
}

std::optional<Seconds> waitUntil(store::Database& db, Engine engine, std::string_view siteAddress, Seconds now)
{
    std::optional<Seconds> until;
    db.read([&] {
        const std::optional<std::int64_t> site = findSite(db.sql(), siteAddress);
        if (!site)
            return;
        // The last send decides: a later answer that came ends an earlier wait.
        SQLite::Statement s(db.sql(), "SELECT retry_at FROM engine_sends WHERE engine = ? AND site_id = ? "
                                      "ORDER BY id DESC LIMIT 1");
        s.bind(1, std::string(engineKey(engine)));
        s.bind(2, *site);
        // Only a retry_at later than now counts. A past one, or a latest send without one, gives
        // nullopt.
        if (s.executeStep() && !s.getColumn(0).isNull() && s.getColumn(0).getInt64() > seconds(now))
            until = Seconds(std::chrono::seconds(s.getColumn(0).getInt64()));
    });
    return until;
}

std::vector<std::string> sentPages(store::Database& db, Engine engine, std::string_view siteAddress)
{
    std::vector<std::string> out;
    db.read([&] {
        const std::optional<std::int64_t> site = findSite(db.sql(), siteAddress);
        if (!site)
            return;
        // A page counts once it appears in any send to this engine, whatever the answer was.
        SQLite::Statement s(db.sql(), R"sql(
            SELECT p.address FROM pages p WHERE p.site_id = ? AND EXISTS
              (SELECT 1 FROM engine_send_pages sp JOIN engine_sends e ON e.id = sp.send_id
               WHERE sp.page_id = p.id AND e.engine = ?)
            ORDER BY p.address)sql");
        s.bind(1, *site);
        s.bind(2, std::string(engineKey(engine)));
        while (s.executeStep())
            out.push_back(s.getColumn(0).getString());
    });
    return out;
}

void allowPlainHttp(store::Database& db, Engine engine, std::string_view siteAddress, Seconds time, bool allowed)
{
    db.write([&] {
        store::PageRows pages(db.sql());
        // Allowing takes the site from PageRows::siteOf, while withdrawing only looks up an
        // existing site; with no site there is nothing to delete.
        const std::optional<std::int64_t> site = allowed ? pages.siteOf(siteAddress) : findSite(db.sql(), siteAddress);
        if (!site)
            return;
        // INSERT OR REPLACE keeps one row per engine and site, and refreshes allowed_at when
        // permission is given again.
        SQLite::Statement s(db.sql(), allowed ? "INSERT OR REPLACE INTO engine_plain_http (engine, site_id, allowed_at) "
                                                "VALUES (?, ?, ?)"
                                              : "DELETE FROM engine_plain_http WHERE engine = ? AND site_id = ?");
        s.bind(1, std::string(engineKey(engine)));
        s.bind(2, *site);
        if (allowed)
            s.bind(3, seconds(time));
        s.exec();
    });
}

bool plainHttpAllowed(store::Database& db, Engine engine, std::string_view siteAddress)
{
    bool allowed = false;
    db.read([&] {
        const std::optional<std::int64_t> site = findSite(db.sql(), siteAddress);
        if (!site)
            return;
        SQLite::Statement s(db.sql(), "SELECT 1 FROM engine_plain_http WHERE engine = ? AND site_id = ?");
        s.bind(1, std::string(engineKey(engine)));
        s.bind(2, *site);
        // Any row means allowed; no site or no row means not allowed.
        allowed = s.executeStep();
    });
    return allowed;
}

} // namespace orlavo::engines
