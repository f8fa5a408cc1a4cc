/*
 * Stores and reads what the Overview shows of one site beyond its pages. robotsFindings turns a
 * site check's summary into a storable record, and keepRobotsFindings writes it into site_robots
 * with INSERT OR REPLACE inside a write transaction. siteOverview reads that record back in one
 * read transaction. The same read also fetches the latest IndexNow send that touched the site's
 * pages, the pages still in hold-back, and the latest endpoint wait. Sitemap lists are stored as
 * newline-joined text through joinLines and splitLines. noticeSubject sorts a notice line by its
 * leading engine name or by its site wording.
 */
#include "core/store/site_overview.h"

#include "core/engines/engine.h"
#include "core/indexnow/ledger.h"
#include "core/site_check/site_summary.h"
#include "core/store/database.h"
#include "core/store/page_rows.h"
#include "core/text/ascii.h"

#include <SQLiteCpp/Statement.h>

#include <chrono>

namespace orlavo::store {

namespace {

// Sitemap lines come from a robots.txt line each, so none holds a line break.
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    // The cut to MaxKeptSitemaps happens here and not in the findings, so a robots.txt with 60
    // Sitemap lines stores only its first 50.
    for (std::size_t i = 0; i < lines.size() && i < MaxKeptSitemaps; ++i) {
        if (i > 0)
            out += '\n';
        out += lines[i];
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        // find gives npos past the last line, and min clamps it to the size, so "a\nb" yields "a"
        // and "b". A trailing newline adds no empty line, and empty text yields no lines, which is
        // how an empty stored column reads back as no sitemaps.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Fills placeholders 1 to 3 in scheme, host, port order, so every site query here must put those
// three conditions first.
void bindSite(SQLite::Statement& query, const SiteParts& site)
{
    query.bind(1, site.scheme);
    query.bind(2, site.host);
    query.bind(3, site.port);
}

} // namespace

RobotsFindings robotsFindings(const site_check::SiteSummary& summary, std::int64_t now)
{
    using site_check::RobotsState;
    const char* state = "read";
    // Read keeps the initial "read"; each other state maps to the word stored in the state column.
    switch (summary.robotsState) {
    case RobotsState::Read: break;
    case RobotsState::Missing: state = "missing"; break;
    case RobotsState::Disallowing: state = "disallowing"; break;
    case RobotsState::Unreachable: state = "unreachable"; break;
    }
    return {now, state, summary.robotsReason, summary.sitemaps, summary.sitemapCheck};
}

void keepRobotsFindings(Database& db, std::string_view siteAddress, const RobotsFindings& findings)
{
    db.write([&] {
        PageRows rows(db.sql());
        const std::optional<std::int64_t> site = rows.siteOf(siteAddress);
        // When siteOf finds no site for the address, the lambda returns without writing and
        // without raising an error.
        if (!site)
            return;
        SQLite::Statement keep(db.sql(), "INSERT OR REPLACE INTO site_robots"
                                         " (site_id, checked_at, state, reason, sitemaps, sitemap_check)"
                                         " VALUES (?, ?, ?, ?, ?, ?)");
        keep.bind(1, *site);
        keep.bind(2, findings.checkedAt);
        keep.bind(3, findings.state);
        keep.bind(4, findings.reason);
        keep.bind(5, joinLines(findings.sitemaps));
        keep.bind(6, findings.sitemapCheck);
        keep.exec();
    });
}

SiteOverview siteOverview(Database& db, std::string_view siteAddress, std::int64_t now)
{
    SiteOverview overview;
    // Without a scheme, host and port to match on, the overview stays empty, with no robots and a
    // default IndexNow standing.
    const std::optional<SiteParts> site = siteParts(siteAddress);
    if (!site)
        return overview;
    // The cooldown in seconds does two jobs: it bounds which receipts count as held back, and it
    // is added to the newest receipt to give heldBackUntil.
    const std::int64_t holdBack = std::chrono::seconds(indexnow::Cooldown).count();
    db.read([&] {
        SQLite::Statement robots(db.sql(), "SELECT r.checked_at, r.state, r.reason, r.sitemaps, r.sitemap_check"
                                           " FROM sites t JOIN site_robots r ON r.site_id = t.id"
                                           " WHERE t.scheme = ? AND t.host = ? AND t.port = ?");
        bindSite(robots, *site);
        // No row means no check was recorded, so robots stays unset rather than holding empty
        // findings.
        if (robots.executeStep()) {
            overview.robots = RobotsFindings{robots.getColumn(0).getInt64(), robots.getColumn(1).getString(),
                                             robots.getColumn(2).getString(),
                                             splitLines(robots.getColumn(3).getString()),
                                             robots.getColumn(4).getString()};
        }

        // The site's pages are few next to the sends: the last send is the
        // highest send id of any of their digests.
        SQLite::Statement last(db.sql(), R"sql(
            SELECT s.sent_at, s.endpoint, s.status, s.answer_class, s.url_count FROM indexnow_sends s WHERE s.id =
              (SELECT max(a.send_id) FROM sites t JOIN pages p ON p.site_id = t.id
               JOIN indexnow_send_addresses a ON a.digest = p.digest
               WHERE t.scheme = ? AND t.host = ? AND t.port = ?))sql");
        bindSite(last, *site);
        IndexNowStanding& in = overview.indexNow;
        // When no send carried any of the site's digests, max gives null and no row matches.
        // lastSentAt then stays unset and the other fields keep their defaults.
        if (last.executeStep()) {
            in.lastSentAt = last.getColumn(0).getInt64();
            in.lastEndpoint = last.getColumn(1).getString();
            in.lastStatus = last.getColumn(2).getInt();
            in.lastAnswer = last.getColumn(3).getString();
            in.lastCount = last.getColumn(4).getInt64();
        }

        SQLite::Statement held(db.sql(), R"sql(
            SELECT count(*), max(r.received_at) FROM sites t JOIN pages p ON p.site_id = t.id
            JOIN indexnow_received r ON r.digest = p.digest
            WHERE t.scheme = ? AND t.host = ? AND t.port = ? AND r.received_at > ?)sql");
        bindSite(held, *site);
        // Only receipts newer than now minus the cooldown count. With a 3600 s cooldown at now =
        // 10000, receipts after 6400 are held, and a newest receipt at 9000 holds them until
        // 12600.
        held.bind(4, now - holdBack);
        // count(*) always yields a row, so the zero check is what keeps heldBackUntil unset when
        // nothing is held and max is null.
        if (held.executeStep() && held.getColumn(0).getInt64() > 0) {
            in.heldBack = held.getColumn(0).getInt64();
            in.heldBackUntil = held.getColumn(1).getInt64() + holdBack;
        }

        // A wait holds every site's sends to that endpoint back.
        SQLite::Statement wait(db.sql(), "SELECT endpoint, retry_at, answer_class FROM indexnow_sends"
                                         " WHERE retry_at IS NOT NULL AND retry_at > ? ORDER BY retry_at DESC LIMIT 1");
        // Waits that already ended are skipped, and of those still running, the one ending last is
        // reported, whichever site caused it.
        wait.bind(1, now);
        if (wait.executeStep()) {
            in.waitingEndpoint = wait.getColumn(0).getString();
            in.waitUntil = wait.getColumn(1).getInt64();
            in.waitCause = wait.getColumn(2).getString();
        }
    });
    return overview;
}

NoticeSubject noticeSubject(std::string_view line)
{
    // Engines begin their lines with their name: "IndexNow: ...", "bing: ...".
    if (const std::size_t colon = line.find(": "); colon != std::string_view::npos) {
        // The name is lowered in ASCII, so "IndexNow: ..." matches "indexnow". "indexnow" and
        // "google" are accepted by name, and any other name only if engineByKey knows it;
        // otherwise the site wordings are tried.
        const std::string name = loweredAscii(line.substr(0, colon));
        if (name == "indexnow" || name == "google" || engines::engineByKey(name))
            return {NoticeSubject::Kind::Engine, name};
    }
    for (std::string_view about : {std::string_view("The site did not answer"), std::string_view("No pages from the sitemap")})
        if (line.starts_with(about))
            return {NoticeSubject::Kind::Site, {}};
    // Anything else keeps the default Project kind, with no engine.
    return {};
}

} // namespace orlavo::store
