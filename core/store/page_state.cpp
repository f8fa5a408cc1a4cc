/*
 * Reads and writes the per-page state that the Pages view shows. pageStates runs one query per
 * site that joins each page with its latest check, its latest IndexNow send, its latest inspection
 * with a verdict, and the engine facts, and turns each row into a PageState. recordSitemapDates
 * makes page rows through PageRows inside one write and stores their sitemap dates, which
 * changedSinceTaken later compares with IndexNow's received time.
 */
#include "core/store/page_state.h"

#include "core/store/database.h"
#include "core/store/page_rows.h"

#include <SQLiteCpp/Statement.h>

namespace orlavo::store {

namespace {

// A NULL, such as a LEFT JOIN with no match, becomes nullopt, so a missing time is not read as 0.
std::optional<std::int64_t> optionalTime(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getInt64();
}

} // namespace

bool changedSinceTaken(const PageState& page)
{
    // Both times must be known. A sitemap date of 1000 with received 900 gives true; equal times
    // give false.
    return page.sitemapDate && page.receivedAt && *page.sitemapDate > *page.receivedAt;
}

std::vector<PageState> pageStates(Database& db, std::string_view siteAddress)
{
    std::vector<PageState> pages;
    // The address is split the same way the sites rows were made, so scheme, host and port match
    // the stored values.
    const std::optional<SiteParts> site = siteParts(siteAddress);
    if (!site)
        return pages;
    // Run through read so that SQLite errors come out as DatabaseError.
    db.read([&] {
        // Each last-of is one look-up in an index per page: sends by address
        // digest (their ids rise with time), checks and inspections by page.
        SQLite::Statement query(db.sql(), R"sql(
            SELECT p.address, c.readiness, c.checked_at,
                   (SELECT group_concat(reason, '; ') FROM
                      (SELECT reason FROM site_check_reasons WHERE check_id = c.id ORDER BY position)),
                   s.sent_at, s.status, s.answer_class,
                   g.inspected_at, g.verdict, g.coverage, g.last_crawl, p.sitemap_date, r.received_at,
                   (SELECT max(e.sent_at) FROM engine_send_pages sp JOIN engine_sends e ON e.id = sp.send_id
                    WHERE sp.page_id = p.id AND sp.accepted = 1 AND e.engine = 'bing'),
                   (SELECT value FROM engine_page_facts WHERE page_id = p.id AND engine = 'bing' AND fact = 'last_crawled'),
                   (SELECT value FROM engine_page_facts WHERE page_id = p.id AND engine = 'yandex' AND fact = 'recrawl_state'),
                   (SELECT value FROM engine_page_facts WHERE page_id = p.id AND engine = 'baidu' AND fact = 'answer')
            FROM sites t JOIN pages p ON p.site_id = t.id
            LEFT JOIN site_checks c ON c.id =
              (SELECT id FROM site_checks WHERE page_id = p.id ORDER BY checked_at DESC, id DESC LIMIT 1)
            LEFT JOIN indexnow_sends s ON s.id =
              (SELECT max(send_id) FROM indexnow_send_addresses WHERE digest = p.digest)
            LEFT JOIN indexnow_received r ON r.digest = p.digest
            LEFT JOIN google_inspections g ON g.id =
              (SELECT id FROM google_inspections WHERE page_id = p.id AND verdict IS NOT NULL
               ORDER BY inspected_at DESC, id DESC LIMIT 1)
            WHERE t.scheme = ? AND t.host = ? AND t.port = ?
            ORDER BY p.address)sql");
        // The three bindings fill the WHERE clause's placeholders for scheme, host and port.
        query.bind(1, site->scheme);
        query.bind(2, site->host);
        query.bind(3, site->port);
        while (query.executeStep()) {
            PageState page;
            page.address = query.getColumn(0).getString();
            // For a page with no matching row, SQLite turns the NULL into empty text here and into
            // 0 for the integer columns.
            page.readiness = query.getColumn(1).getString();
            page.checkedAt = optionalTime(query.getColumn(2));
            // The reasons are joined with "; " in position order by the inner subquery.
            page.reasons = query.getColumn(3).getString();
            page.sentAt = optionalTime(query.getColumn(4));
            page.sendStatus = query.getColumn(5).getInt();
            page.sendAnswer = query.getColumn(6).getString();
            page.inspectedAt = optionalTime(query.getColumn(7));
            page.googleVerdict = query.getColumn(8).getString();
            page.coverage = query.getColumn(9).getString();
            page.googleLastCrawl = query.getColumn(10).getString();
            page.sitemapDate = optionalTime(query.getColumn(11));
            page.receivedAt = optionalTime(query.getColumn(12));
            page.bingTakenAt = optionalTime(query.getColumn(13));
            page.bingLastCrawled = query.getColumn(14).getString();
            page.yandexRecrawlState = query.getColumn(15).getString();
            page.baiduAnswer = query.getColumn(16).getString();
            pages.push_back(std::move(page));
        }
    });
    return pages;
}

void recordSitemapDates(Database& db, const std::vector<std::string>& urls,
                        const std::vector<std::optional<std::int64_t>>& lastModified, std::int64_t now)
{
    // When the sizes differ nothing is written. For example, three addresses with an empty date
    // list give no writes at all.
    if (lastModified.size() != urls.size())
        return;
    // One transaction for every address, so the statements that PageRows prepares once are reused
    // for each address.
    db.write([&] {
        PageRows rows(db.sql());
        SQLite::Statement date(db.sql(), "UPDATE pages SET sitemap_date = ? WHERE id = ?");
        for (std::size_t i = 0; i < urls.size(); ++i) {
            // An address without a date is passed over before idOf, so no page row is made for it.
            if (!lastModified[i])
                continue;
            // idOf makes the page row, first seen at now, when the address is new.
            const std::optional<std::int64_t> page = rows.idOf(urls[i], now);
            if (!page)
                continue;
            date.reset();
            date.bind(1, *lastModified[i]);
            date.bind(2, *page);
            date.exec();
        }
    });
}

} // namespace orlavo::store
