#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::store {

class Database;

// What the database knows of one page: its site check, its last IndexNow
// request, Google's last inspection, and what Bing, Yandex and Baidu said. Times are seconds since 1970 (UTC).
struct PageState
{
    std::string address;
    std::string readiness; // "ready", "not ready", "could not check"; empty when never checked
    std::string reasons;   // the check's reasons, "; " between them
    std::optional<std::int64_t> checkedAt;
    std::optional<std::int64_t> sentAt;
    int sendStatus = 0;     // 0: no answer came
    std::string sendAnswer; // the answer's class, e.g. "received", "too-many-requests"
    std::optional<std::int64_t> inspectedAt;
    std::string googleVerdict; // "pass", "partial", "fail", "neutral", "unknown"
    std::string coverage;
    std::string googleLastCrawl; // RFC 3339 as Google gave it; empty when never crawled
    std::optional<std::int64_t> sitemapDate; // the page's date in its sitemap, as last read
    std::optional<std::int64_t> receivedAt;  // when IndexNow last took it (a 2xx answer)
    std::optional<std::int64_t> bingTakenAt; // when Bing's own submission last took it
    // What the engines' own APIs last said, as kept in engine_page_facts; empty when not known.
    std::string bingLastCrawled;    // UTC, "2026-12-17T10:00:00Z"
    std::string yandexRecrawlState; // "IN_PROGRESS", "DONE", "FAILED"
    std::string baiduAnswer;        // "accepted", or why Baidu refused the page
};

// Its sitemap dates it later than IndexNow last took it.
bool changedSinceTaken(const PageState& page);

// Every page of the site `siteAddress` names (scheme, host and port), in
// address order. Empty when it is not an http(s) address. Throws DatabaseError.
std::vector<PageState> pageStates(Database& db, std::string_view siteAddress);

// Keeps each address's sitemap date (seconds since 1970) on its page, making
// the page's row when new: the Pages view tells what changed since it was
// sent. Addresses without a date, or not http(s), are passed over.
// lastModified is empty or one per address. Throws DatabaseError.
void recordSitemapDates(Database& db, const std::vector<std::string>& urls,
                        const std::vector<std::optional<std::int64_t>>& lastModified, std::int64_t now);

} // namespace orlavo::store
