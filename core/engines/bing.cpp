/*
 * Builds the request addresses and bodies for the Bing Webmaster JSON API and reads its answers.
 * The address builders append a path and query to the endpoint's api base and percent-encode every
 * value, the key included. A successful answer carries its result under a "d" object. payload()
 * unwraps that object for parseBingQuota and parseBingUrlInfo. An error answer is read by
 * bingVerdict, which starts from transportVerdict and then lets Bing's ErrorCode and Message
 * decide the outcome.
 */
#include "core/engines/bing.h"

#include "core/catalogue/url_encoding.h"
#include "core/google/json_reader.h"
#include "core/google/shown_text.h"
#include "core/indexnow/answer.h"
#include "core/indexnow/requests.h"
#include "core/indexnow/url.h"
#include "core/text/ascii.h"

#include <charconv>

namespace orlavo::engines {

namespace {

// ApiErrorCode values.
enum BingError {
    InternalError = 1,
    UnknownError = 2,
    InvalidApiKey = 3,
    ThrottleUser = 4,
    ThrottleHost = 5,
    UserBlocked = 6,
    InvalidUrl = 7,
    InvalidParameter = 8,
    NotFound = 11,
    NotAllowed = 13,
    NotAuthorized = 14,
};

// Returns the "d" member only when the text parsed and that member is an object. A missing
// document, a missing "d" or any other JSON type gives nullptr, which callers turn into nullopt.
const google::JsonValue* payload(const std::optional<google::JsonValue>& doc)
{
    const google::JsonValue* d = doc ? doc->member("d") : nullptr;
    return d && d->isObject() ? d : nullptr;
}

} // namespace

const BingEndpoints& bingEndpoints()
{
    static const BingEndpoints endpoints{"https://ssl.bing.com/webmaster/api.svc/json"};
    return endpoints;
}

std::string bingQuotaAddress(const BingEndpoints& endpoints, std::string_view key, std::string_view siteUrl)
{
    // Each value is percent-encoded, so a key or site address holding characters such as & or =
    // cannot split the query.
    return endpoints.api + "/GetUrlSubmissionQuota?siteUrl=" + percentEncode(siteUrl) + "&apikey="
        + percentEncode(key);
}

std::string bingSubmitAddress(const BingEndpoints& endpoints, std::string_view key)
{
    return endpoints.api + "/SubmitUrlBatch?apikey=" + percentEncode(key);
}

std::string bingUrlInfoAddress(const BingEndpoints& endpoints, std::string_view key, std::string_view siteUrl,
                               std::string_view url)
{
    return endpoints.api + "/GetUrlInfo?siteUrl=" + percentEncode(siteUrl) + "&url=" + percentEncode(url)
        + "&apikey=" + percentEncode(key);
}

std::string bingSubmitBody(std::string_view siteUrl, const std::vector<std::string>& urls)
{
    // Strings go through appendJsonString for quoting and escaping. An empty list gives
    // "urlList":[].
    std::string out = "{\"siteUrl\":";
    indexnow::appendJsonString(out, siteUrl);
    out += ",\"urlList\":[";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (i)
            out += ',';
        indexnow::appendJsonString(out, urls[i]);
    }
    out += "]}";
    return out;
}

std::optional<std::string> bingSiteUrl(std::string_view siteAddress)
{
    const indexnow::UrlCheck check = indexnow::checkUrl(siteAddress);
    if (!check.url)
        return std::nullopt;
    // Any path and query of the site address are dropped. An address that checkUrl rejects gives
    // nullopt.
    return indexnow::origin(*check.url) + "/";
}

std::optional<BingQuota> parseBingQuota(std::string_view json)
{
    const auto doc = google::parseJson(json);
    const google::JsonValue* d = payload(doc);
    if (!d)
        return std::nullopt;
    const auto daily = d->integer("DailyQuota");
    const auto monthly = d->integer("MonthlyQuota");
    // Both counts must be present and non-negative; otherwise the whole answer counts as
    // unreadable.
    if (!daily || !monthly || *daily < 0 || *monthly < 0)
        return std::nullopt;
    return BingQuota{*daily, *monthly};
}

std::optional<Seconds> parseWcfDate(std::string_view text)
{
    constexpr std::string_view open = "/Date(", close = ")/";
    if (!text.starts_with(open) || !text.ends_with(close))
        return std::nullopt;
    std::string_view inner = text.substr(open.size(), text.size() - open.size() - close.size());
    // The zone after the milliseconds says how the sender would show it; the
    // milliseconds are UTC already.
    const std::size_t zone = inner.find_first_of("+-", 1);
    if (zone != std::string_view::npos)
        inner = inner.substr(0, zone);
    long long ms = 0;
    const auto [end, error] = std::from_chars(inner.data(), inner.data() + inner.size(), ms);
    // The whole remainder must be a number. Any trailing character rejects the date.
    if (error != std::errc() || end != inner.data() + inner.size())
        return std::nullopt;
    constexpr long long Year1971 = 31536000LL * 1000;
    constexpr long long Year9999 = 253402300799LL * 1000;
    // A value below Year1971 is treated as no date at all, which covers the API's "never". A value
    // above Year9999 is rejected.
    if (ms < Year1971 || ms > Year9999)
        return std::nullopt;
    return Seconds(std::chrono::seconds(ms / 1000));
}

std::optional<BingUrlInfo> parseBingUrlInfo(std::string_view json)
{
    const auto doc = google::parseJson(json);
    const google::JsonValue* d = payload(doc);
    if (!d)
        return std::nullopt;
    BingUrlInfo info;
    const auto status = d->integer("HttpStatus");
    if (status && *status >= 0 && *status < 1000)
        info.httpStatus = static_cast<int>(*status);
    // Text that is not a well-formed date in range leaves the field nullopt.
    info.discovered = parseWcfDate(d->text("DiscoveryDate"));
    info.lastCrawled = parseWcfDate(d->text("LastCrawledDate"));
    return info;
}

Verdict bingVerdict(int status, std::string_view body, std::string_view retryAfter, std::string_view networkError,
                    Seconds now)
{
    Verdict v = transportVerdict(Engine::Bing, status, retryAfter, networkError, now);
    // The transport alone decides no answer, 2xx and redirects. For 4xx, 429 and 5xx the body may
    // still carry Bing's own code.
    if (status == 0 || (status >= 200 && status < 300) || (status >= 300 && status < 400))
        return v;
    const auto doc = google::parseJson(body);
    // The value -1 stands for an unreadable body or a missing ErrorCode. In that case the
    // transport verdict stands, and only an empty message (the plain 4xx case) is filled, with
    // Bing's Message if it sent one.
    const long long code = doc ? doc->integer("ErrorCode").value_or(-1) : -1;
    const std::string said = doc ? google::shownText(doc->text("Message")) : std::string();
    if (code < 0) {
        if (v.message.empty())
            v.message = "Bing refused the request (HTTP " + std::to_string(status) + ")"
                + (said.empty() ? std::string() : ": " + said);
        return v;
    }
    const std::string words = said.empty() ? std::string() : " (Bing: " + said + ")";
    // Once Bing names a code, the code replaces the transport verdict: a 429 or 5xx carrying
    // ErrorCode 3, for example, becomes a refusal rather than a wait.
    v.retryAt.reset();
    v.outcome = Outcome::Refused;
    // A Message that mentions quota, in any letter case, wins over the code. The wait then lasts
    // until the next Bing quota day, which begins at midnight UTC.
    if (loweredAscii(said).find("quota") != std::string::npos) {
        v.outcome = Outcome::TryLater;
        v.quotaUsedUp = true;
        v.retryAt = nextEngineDay(Engine::Bing, now);
        v.message = "Today's URL submission quota of this site at Bing is used up" + words
            + ": try again after " + indexnow::formatUtc(*v.retryAt) + " (UTC)";
        return v;
    }
    switch (code) {
    case InvalidApiKey:
        // signIn marks an answer that no retry can cure until the key or the account changes.
        v.signIn = true;
        v.message = "Bing does not accept the API key" + words
            + ": make one in Bing Webmaster Tools (Settings, API access) and run orlavo-cli bing setkey";
        break;
    case UserBlocked:
        v.signIn = true;
        v.message = "Bing has blocked this account's API access" + words + ": see Bing Webmaster Tools";
        break;
    case NotAuthorized:
    case NotAllowed:
    case NotFound:
        v.message = "The site is not one this key's account has verified in Bing Webmaster Tools" + words
            + ": add and verify it there, or set Site in the project's [Bing] section to the site as listed there";
        break;
    case ThrottleUser:
    case ThrottleHost:
    case InternalError:
    case UnknownError:
        v.outcome = Outcome::TryLater;
        // Throttling and server-side failures wait until the Retry-After time when that header
        // parses, and otherwise until ten minutes from now.
        v.retryAt = indexnow::parseRetryAfter(retryAfter, now).value_or(now + std::chrono::minutes(10));
        v.message = std::string(code == InternalError || code == UnknownError ? "Bing failed" : "Bing asked to slow down")
            + words + ": try again after " + indexnow::formatUtc(*v.retryAt) + " (UTC)";
        break;
    case InvalidUrl:
    case InvalidParameter:
        v.message = "Bing refused an address or the site" + words
            + ": every address must be an http(s) address of the site";
        break;
    default:
        v.message = "Bing refused the request (error " + std::to_string(code) + ")" + words;
        break;
    }
    return v;
}

} // namespace orlavo::engines
