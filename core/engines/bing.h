#pragma once

// Bing Webmaster API, JSON flavour. Wire format from Microsoft's reference
// of IWebmasterApi (learn.microsoft.com/dotnet/api/microsoft.bing.webmaster.api.interfaces.iwebmasterapi):
// GetUrlSubmissionQuota, SubmitUrlBatch, GetUrlInfo, and the ApiErrorCode enum.

#include "core/engines/engine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::engines {

// Where the API is reached: the program uses bingEndpoints() only; tests
// hand a loopback address to the client's constructor.
struct BingEndpoints
{
    std::string api; // ".../webmaster/api.svc/json", no trailing slash
};
const BingEndpoints& bingEndpoints();

// Addresses per SubmitUrlBatch request.
constexpr std::size_t BingBatchSize = 500;

// The key travels as the apikey query parameter, as the API wants it.
std::string bingQuotaAddress(const BingEndpoints& endpoints, std::string_view key, std::string_view siteUrl);
std::string bingSubmitAddress(const BingEndpoints& endpoints, std::string_view key);
std::string bingUrlInfoAddress(const BingEndpoints& endpoints, std::string_view key, std::string_view siteUrl,
                               std::string_view url);
// {"siteUrl":..,"urlList":[..]}
std::string bingSubmitBody(std::string_view siteUrl, const std::vector<std::string>& urls);

// The site as Bing Webmaster Tools lists it, from the project's site
// address: its origin and "/".
std::optional<std::string> bingSiteUrl(std::string_view siteAddress);

struct BingQuota
{
    long long daily = 0;
    long long monthly = 0;
};
// {"d":{"DailyQuota":..,"MonthlyQuota":..}}; nullopt for anything else.
std::optional<BingQuota> parseBingQuota(std::string_view json);

// What Bing knows of a page: the HTTP status of its last crawl, when it
// was discovered and last crawled (nullopt when never).
struct BingUrlInfo
{
    int httpStatus = 0;
    std::optional<Seconds> discovered;
    std::optional<Seconds> lastCrawled;
};
std::optional<BingUrlInfo> parseBingUrlInfo(std::string_view json);

// "/Date(1316156400000-0700)/" as WCF writes dates; nullopt for other text
// and for dates before 1971 (the API's "never").
std::optional<Seconds> parseWcfDate(std::string_view text);

// What an answer means: {"ErrorCode":N,"Message":..} read by its code.
Verdict bingVerdict(int status, std::string_view body, std::string_view retryAfter, std::string_view networkError,
                    Seconds now);

} // namespace orlavo::engines
