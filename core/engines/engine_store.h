#pragma once

#include "core/engines/engine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::engines {

// One address of a request and what the engine said of it.
struct SentAddress
{
    std::string url;
    std::optional<bool> accepted; // empty when no answer said
    std::string refusal;          // why not, in words
};

// One request made, as the database keeps it (engine_sends and
// engine_send_pages), with what it did to the day's quota.
struct EngineSend
{
    Engine engine = Engine::Bing;
    std::string siteAddress; // the project's site: the quota is counted per site
    Seconds time;
    int status = 0; // 0: no answer
    std::string answer; // the verdict in words, or "accepted"
    std::vector<SentAddress> addresses;
    std::optional<long long> quota;     // as the engine last said
    std::optional<long long> remaining;
    std::optional<Seconds> retryAt;     // the answer said not to ask again before then
};

// Records the request in one transaction: the send, each address as a page
// (with its "answer" fact, "accepted" or the refusal, and a "submitted"
// fact for those taken), and the accepted ones added to
// the day's use (the engine's day). Throws DatabaseError.
void recordEngineSend(store::Database& db, const EngineSend& send);

// Keeps what the engine said of the day's quota without a request counted.
void recordQuota(store::Database& db, Engine engine, std::string_view siteAddress, Seconds time,
                 std::optional<long long> quota, std::optional<long long> remaining);

struct QuotaDay
{
    std::string day;
    long long used = 0; // addresses taken today, as recorded here
    std::optional<long long> quota;
    std::optional<long long> remaining;
};
// The site's row of the engine's current day; used 0 and nothing known when none.
QuotaDay quotaToday(store::Database& db, Engine engine, std::string_view siteAddress, Seconds now);

// Facts about a page as the engine reports them ("last_crawled", "recrawl_state"...).
using Facts = std::vector<std::pair<std::string, std::string>>;
void recordPageFacts(store::Database& db, Engine engine, std::string_view address, Seconds time, const Facts& facts);
// Every fact kept of the page for the engine, by name.
std::map<std::string, std::string> pageFacts(store::Database& db, Engine engine, std::string_view address);

// Every page of the site with what the engine said of it, in address order.
struct PageFacts
{
    std::string address;
    std::map<std::string, std::string> facts;
};
std::vector<PageFacts> sitePageFacts(store::Database& db, Engine engine, std::string_view siteAddress);

// When the engine last took each of `urls` (by comparable form), for the hold-back.
std::unordered_map<std::string, Seconds> lastTaken(store::Database& db, Engine engine,
                                                   const std::vector<std::string_view>& urls);
// Until when the engine asked not to be asked again for the site, when that is after `now`.
std::optional<Seconds> waitUntil(store::Database& db, Engine engine, std::string_view siteAddress, Seconds now);

// The pages of the site sent to the engine, in address order.
std::vector<std::string> sentPages(store::Database& db, Engine engine, std::string_view siteAddress);

// Whether the user allowed the engine's token to travel over plain http for
// the site, where the engine's host does not answer https. Throws DatabaseError.
void allowPlainHttp(store::Database& db, Engine engine, std::string_view siteAddress, Seconds time, bool allowed);
bool plainHttpAllowed(store::Database& db, Engine engine, std::string_view siteAddress);

} // namespace orlavo::engines
