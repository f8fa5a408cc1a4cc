#pragma once

// Yandex Webmaster API v4 and Yandex OAuth. Wire format from Yandex's
// reference (yandex.com/dev/webmaster/doc/en/reference/): user, hosts,
// host-recrawl-post, host-recrawl-task-get, host-recrawl-quota-get and the
// errors each lists; tokens from yandex.com/dev/id/doc/en/ (authorization
// code and refresh token grants).

#include "core/engines/engine.h"
#include "core/google/oauth.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::engines {

// Where the API and sign-in are reached: the program uses yandexEndpoints()
// only; tests hand loopback addresses to the constructors.
struct YandexEndpoints
{
    std::string api;       // ".../v4", no trailing slash
    std::string authorize; // the consent page
    std::string token;
};
const YandexEndpoints& yandexEndpoints();

// The user's own Yandex OAuth app: its ClientID and Client secret.
using YandexClient = google::OAuthClient;

// The consent page: the app's Redirect URI is Yandex's page that shows the
// code to copy (https://oauth.yandex.com/verification_code).
std::string yandexConsentAddress(const YandexEndpoints& endpoints, const YandexClient& client);
// Form bodies for the token endpoint.
std::string yandexCodeBody(const YandexClient& client, std::string_view code);
std::string yandexRefreshBody(const YandexClient& client, std::string_view refreshToken);

// The request headers carry "Authorization: OAuth TOKEN".
std::string yandexAuthorization(std::string_view accessToken);

std::string yandexUserAddress(const YandexEndpoints& endpoints);
std::string yandexHostsAddress(const YandexEndpoints& endpoints, long long userId);
std::string yandexRecrawlQueueAddress(const YandexEndpoints& endpoints, long long userId, std::string_view hostId);
std::string yandexRecrawlTaskAddress(const YandexEndpoints& endpoints, long long userId, std::string_view hostId,
                                     std::string_view taskId);
std::string yandexRecrawlQuotaAddress(const YandexEndpoints& endpoints, long long userId, std::string_view hostId);
// {"url":..}
std::string yandexRecrawlBody(std::string_view url);

// The host id Yandex gives a site: "https:example.com:443".
std::optional<std::string> yandexHostId(std::string_view siteAddress);

// {"user_id":N}
std::optional<long long> parseYandexUser(std::string_view json);

struct YandexHost
{
    std::string hostId;
    std::string asciiUrl;
    bool verified = false;
};
// {"hosts":[{"host_id":..,"ascii_host_url":..,"verified":..},..]}
std::optional<std::vector<YandexHost>> parseYandexHosts(std::string_view json);

struct YandexQuota
{
    long long daily = 0;
    long long remainder = 0;
};
// {"daily_quota":N,"quota_remainder":N}
std::optional<YandexQuota> parseYandexQuota(std::string_view json);

// The answer to a page sent for re-crawling: {"task_id":..,"quota_remainder":N}.
struct YandexQueued
{
    std::string taskId;
    std::optional<long long> remainder;
};
std::optional<YandexQueued> parseYandexQueued(std::string_view json);

// A re-crawl task: IN_PROGRESS, DONE or FAILED.
struct YandexTask
{
    std::string taskId;
    std::string url;
    std::string addedTime;
    std::string state;
};
std::optional<YandexTask> parseYandexTask(std::string_view json);

// What an answer means: {"error_code":..,"error_message":..} read by its
// code. A page already queued or refused as not valid concerns that page
// only (the verdict's message says so; the others go on).
Verdict yandexVerdict(int status, std::string_view body, std::string_view retryAfter,
                      std::string_view networkError, Seconds now, bool* pageOnly = nullptr);

// What the secret store keeps: the app and the refresh token.
struct YandexSignIn
{
    YandexClient client;
    std::string refreshToken;
    bool operator==(const YandexSignIn&) const = default;
};
std::string yandexSignInText(const YandexSignIn& signIn);
std::optional<YandexSignIn> parseYandexSignIn(std::string_view text);

} // namespace orlavo::engines
