#pragma once

// What the workspace's Overview says of a site beyond its pages: the
// robots.txt the last site check read, and where IndexNow stands (the last
// request and its answer, what is held back and until when). Times are
// seconds since 1970 (UTC).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {
struct SiteSummary;
}

namespace orlavo::store {

class Database;

// A site's robots.txt as the last check found it.
struct RobotsFindings
{
    std::int64_t checkedAt = 0;
    std::string state;                 // "read", "missing", "disallowing", "unreachable"
    std::string reason;                // in words
    std::vector<std::string> sitemaps; // the Sitemap lines, as written
    std::string sitemapCheck;          // what fetching the first one gave; empty when none was fetched
};

// What a site check's summary says of the robots.txt, checked at `now`.
RobotsFindings robotsFindings(const site_check::SiteSummary& summary, std::int64_t now);

// At most this many sitemaps of a robots.txt are kept.
inline constexpr std::size_t MaxKeptSitemaps = 50;

// Replaces what was kept of the robots.txt of the site `siteAddress` names.
// Nothing is kept for an address that is no http(s) one. Throws DatabaseError.
void keepRobotsFindings(Database& db, std::string_view siteAddress, const RobotsFindings& findings);

struct IndexNowStanding
{
    // The last request that carried an address of the site.
    std::optional<std::int64_t> lastSentAt;
    std::string lastEndpoint;
    int lastStatus = 0;      // 0: no answer came
    std::string lastAnswer;  // the answer's class, e.g. "received"
    std::int64_t lastCount = 0;
    // Pages of the site taken less than the hold-back ago: not sent again
    // before heldBackUntil.
    std::int64_t heldBack = 0;
    std::optional<std::int64_t> heldBackUntil;
    // An endpoint that asked to wait (Retry-After, 5xx, no answer), the latest wait.
    std::string waitingEndpoint;
    std::optional<std::int64_t> waitUntil;
    std::string waitCause; // the answer's class
};

struct SiteOverview
{
    std::optional<RobotsFindings> robots;
    IndexNowStanding indexNow;
};

// What is kept of the site `siteAddress` names at `now`. Empty for an
// address that is no http(s) one. Throws DatabaseError.
SiteOverview siteOverview(Database& db, std::string_view siteAddress, std::int64_t now);

// What a "needs you" line of an announcement is about, so that the window
// sends the user where it is mended.
struct NoticeSubject
{
    enum class Kind { Engine, Site, Project } kind = Kind::Project;
    std::string engine; // for Engine: "indexnow", "google", "bing", ...
};
NoticeSubject noticeSubject(std::string_view line);

} // namespace orlavo::store
