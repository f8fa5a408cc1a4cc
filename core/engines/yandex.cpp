/*
 * Builds the addresses, form bodies and headers for Yandex Webmaster and Yandex OAuth, reads their
 * JSON answers into small structs, and turns error answers into verdicts. The calls chain:
 * parseYandexUser gives the user id that the hosts address needs; a host id, from yandexHostId or
 * from parseYandexHosts, completes the re-crawl addresses; and the task id from parseYandexQueued
 * names a task address. Each parser rejects a body that is not a JSON object or lacks its required
 * members, so a malformed answer reads as no answer. The sign-in text pairs the OAuth app with its
 * refresh token for storage.
 */
#include "core/engines/yandex.h"

#include "core/catalogue/url_encoding.h"
#include "core/google/json_reader.h"
#include "core/google/shown_text.h"
#include "core/indexnow/requests.h"
#include "core/indexnow/url.h"

namespace orlavo::engines {

namespace {

// The host id is run through percentEncode and placed as one more path segment after the user's
// hosts address.
std::string hostPath(const YandexEndpoints& endpoints, long long userId, std::string_view hostId)
{
    return yandexHostsAddress(endpoints, userId) + "/" + percentEncode(hostId);
}

// Yields the parsed document only when its top level is an object. A parse failure, an array or a
// bare value all give nullopt, which the parsers below treat as an unreadable answer.
std::optional<google::JsonValue> object(std::string_view json)
{
    auto doc = google::parseJson(json);
    if (!doc || !doc->isObject())
        return std::nullopt;
    return doc;
}

} // namespace

const YandexEndpoints& yandexEndpoints()
{
    // A function-local static, built once on the first call; the returned reference stays valid
    // for the rest of the program.
    static const YandexEndpoints endpoints{"https://api.webmaster.yandex.net/v4", "https://oauth.yandex.com/authorize",
                                           "https://oauth.yandex.com/token"};
    return endpoints;
}

std::string yandexConsentAddress(const YandexEndpoints& endpoints, const YandexClient& client)
{
    // Asks only for a code; the user copies the code the consent page shows and hands it to
    // yandexCodeBody.
    return endpoints.authorize + "?response_type=code&client_id=" + percentEncode(client.clientId);
}

std::string yandexCodeBody(const YandexClient& client, std::string_view code)
{
    // The client id and secret travel in the form body, each percent-encoded, beside the code.
    return "grant_type=authorization_code&code=" + percentEncode(code) + "&client_id="
        + percentEncode(client.clientId) + "&client_secret=" + percentEncode(client.clientSecret);
}

std::string yandexRefreshBody(const YandexClient& client, std::string_view refreshToken)
{
    // The refresh grant has the same form as Google's, so Google's builder is reused with the same
    // client type.
    return google::refreshRequestBody(client, refreshToken);
}

std::string yandexAuthorization(std::string_view accessToken)
{
    // Yandex expects the "OAuth" scheme word here, not "Bearer".
    return "OAuth " + std::string(accessToken);
}

std::string yandexUserAddress(const YandexEndpoints& endpoints)
{
    return endpoints.api + "/user";
}

std::string yandexHostsAddress(const YandexEndpoints& endpoints, long long userId)
{
    // The user id comes from parseYandexUser: with id 42 this gives api + "/user/42/hosts".
    return endpoints.api + "/user/" + std::to_string(userId) + "/hosts";
}

std::string yandexRecrawlQueueAddress(const YandexEndpoints& endpoints, long long userId, std::string_view hostId)
{
    return hostPath(endpoints, userId, hostId) + "/recrawl/queue";
}

std::string yandexRecrawlTaskAddress(const YandexEndpoints& endpoints, long long userId, std::string_view hostId,
                                     std::string_view taskId)
{
    // The task id is the one parseYandexQueued read from the answer to the re-crawl post.
    return yandexRecrawlQueueAddress(endpoints, userId, hostId) + "/" + percentEncode(taskId);
}

std::string yandexRecrawlQuotaAddress(const YandexEndpoints& endpoints, long long userId, std::string_view hostId)
{
    return hostPath(endpoints, userId, hostId) + "/recrawl/quota";
}

std::string yandexRecrawlBody(std::string_view url)
{
    // Built by hand; appendJsonString writes the url as a quoted, escaped JSON string, so the body
    // is a single-member object.
    std::string out = "{\"url\":";
    indexnow::appendJsonString(out, url);
    out += '}';
    return out;
}

std::optional<std::string> yandexHostId(std::string_view siteAddress)
{
    // A site address that checkUrl cannot read has no host id. Otherwise the scheme, host name and
    // port are joined by colons: scheme https, host example.com and port 443 give
    // "https:example.com:443".
    const indexnow::UrlCheck check = indexnow::checkUrl(siteAddress);
    if (!check.url)
        return std::nullopt;
    return check.url->scheme + ":" + check.url->hostName + ":" + std::to_string(check.url->port);
}

std::optional<long long> parseYandexUser(std::string_view json)
{
    const auto doc = object(json);
    const auto id = doc ? doc->integer("user_id") : std::nullopt;
    // A missing, non-integer, zero or negative user_id is rejected, since the id becomes part of
    // every later address.
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

std::optional<std::vector<YandexHost>> parseYandexHosts(std::string_view json)
{
    const auto doc = object(json);
    const google::JsonValue* hosts = doc ? doc->member("hosts") : nullptr;
    if (!hosts || !hosts->isArray())
        return std::nullopt;
    std::vector<YandexHost> out;
    // An answer without a hosts array is rejected, but an empty array gives an empty list. Entries
    // that are not objects or have an empty host_id are skipped one by one, and a missing verified
    // flag counts as false.
    for (const google::JsonValue& h : hosts->items()) {
        if (!h.isObject() || h.text("host_id").empty())
            continue;
        out.push_back({h.text("host_id"), h.text("ascii_host_url"), h.flag("verified").value_or(false)});
    }
    return out;
}

std::optional<YandexQuota> parseYandexQuota(std::string_view json)
{
    const auto doc = object(json);
    const auto daily = doc ? doc->integer("daily_quota") : std::nullopt;
    const auto remainder = doc ? doc->integer("quota_remainder") : std::nullopt;
    // Both numbers must be present and non-negative; if either one is missing, the whole answer is
    // rejected.
    if (!daily || !remainder || *daily < 0 || *remainder < 0)
        return std::nullopt;
    return YandexQuota{*daily, *remainder};
}

std::optional<YandexQueued> parseYandexQueued(std::string_view json)
{
    const auto doc = object(json);
    // Only the task id is required. A negative remainder is dropped rather than failing the
    // answer, because the page was still queued.
    if (!doc || doc->text("task_id").empty())
        return std::nullopt;
    YandexQueued q{doc->text("task_id"), doc->integer("quota_remainder")};
    if (q.remainder && *q.remainder < 0)
        q.remainder.reset();
    return q;
}

std::optional<YandexTask> parseYandexTask(std::string_view json)
{
    const auto doc = object(json);
    // The task id and state are required; the url and added time may come back empty.
    if (!doc || doc->text("task_id").empty() || doc->text("state").empty())
        return std::nullopt;
    return YandexTask{doc->text("task_id"), doc->text("url"), doc->text("added_time"),
                      google::shownText(doc->text("state"), 40)};
}

Verdict yandexVerdict(int status, std::string_view body, std::string_view retryAfter,
                      std::string_view networkError, Seconds now, bool* pageOnly)
{
    // Cleared first, so every path that does not set it leaves the caller with false.
    if (pageOnly)
        *pageOnly = false;
    Verdict v = transportVerdict(Engine::Yandex, status, retryAfter, networkError, now);
    // transportVerdict's verdict stands for status 0, for 200 to 399 and for 500 and above. Only
    // the rest (mainly 400 to 499) is read by its error code: a 503 returns unchanged, while a 400
    // goes on.
    if (status == 0 || (status >= 200 && status < 400) || (status >= 500 && status != 0))
        return v;
    const auto doc = object(body);
    const std::string code = doc ? doc->text("error_code") : std::string();
    const std::string said = doc ? google::shownText(doc->text("error_message")) : std::string();
    // Yandex's own message, when it gives one, is appended in parentheses to whichever message is
    // chosen below.
    const std::string words = said.empty() ? std::string() : " (Yandex: " + said + ")";
    // A refusal drops any retry time that transportVerdict set, because waiting will not change
    // the answer.
    const auto refuse = [&](std::string message) {
        v.outcome = Outcome::Refused;
        v.retryAt.reset();
        v.message = std::move(message) + words;
    };
    // The order of this chain decides the verdict. QUOTA_EXCEEDED is tested first, so it wins even
    // when it comes with a 429. A 429 without that code keeps the generic wait, and a 401 counts
    // as a sign-in failure whatever code comes with it.
    if (code == "QUOTA_EXCEEDED") {
        v.outcome = Outcome::TryLater;
        v.quotaUsedUp = true;
        v.retryAt = nextEngineDay(Engine::Yandex, now);
        v.message = "Today's re-crawl quota of this site at Yandex is used up" + words + ": try again after "
            + indexnow::formatUtc(*v.retryAt) + " (UTC)";
    } else if (status == 429) {
        // Too many requests without the quota's word: the generic wait stands.
    } else if (status == 401 || code == "INVALID_OAUTH_TOKEN" || code == "INVALID_USER_ID") {
        refuse("Yandex does not accept the sign-in: run orlavo-cli yandex signin again");
        // Tells the caller that a new sign-in is needed, not just a different request.
        v.signIn = true;
    } else if (code == "HOST_NOT_VERIFIED") {
        refuse("The site is not verified in Yandex Webmaster for this account: verify it there");
    } else if (code == "HOST_NOT_FOUND" || code == "HOST_NOT_LOADED") {
        refuse("The site is not in this account's Yandex Webmaster: add and verify it there, or set Host in the "
               "project's [Yandex] section to its host id");
    } else if (code == "ACCESS_FORBIDDEN" || status == 403) {
        // A 403 whose code matched none of the host checks above lands here.
        refuse("This Yandex account may not do that for the site: sign in with the account that owns it");
    } else if (code == "URL_ALREADY_ADDED" || status == 409) {
        refuse("already waiting in Yandex's re-crawl queue");
        // Only this url is refused; the caller goes on with the other addresses of the batch.
        if (pageOnly)
            *pageOnly = true;
    } else if (code == "INVALID_URL" || code == "FIELD_VALIDATION_ERROR") {
        refuse("refused by Yandex as not an address of the site");
        if (pageOnly)
            *pageOnly = true;
    } else {
        // The fallback names the status and the code when there is one: a 400 with no error_code
        // reads "(HTTP 400)".
        refuse("Yandex refused the request (HTTP " + std::to_string(status) + (code.empty() ? "" : ", " + code) + ")");
    }
    return v;
}

namespace {
// Marks the stored text as a Yandex sign-in; parseYandexSignIn reads it back with this same kind.
constexpr std::string_view YandexSignInKind = "orlavo-yandex-signin-1";
}

std::string yandexSignInText(const YandexSignIn& signIn)
{
    // The third member of Google's stored sign-in is left default-built, so only the app and the
    // refresh token are kept.
    return google::storedSignInText({signIn.client, signIn.refreshToken, {}}, YandexSignInKind);
}

std::optional<YandexSignIn> parseYandexSignIn(std::string_view text)
{
    const auto kept = google::parseStoredSignIn(text, YandexSignInKind);
    if (!kept)
        return std::nullopt;
    // Rebuilt from the app and the refresh token alone, the same two parts yandexSignInText wrote.
    return YandexSignIn{kept->client, kept->refreshToken};
}

} // namespace orlavo::engines
