/*
 * Runs one loopback HTTP server that imitates Bing's Webmaster API, Yandex's OAuth server and
 * Webmaster API, and Baidu's URL submission under the /bing, /yandex and /baidu path prefixes.
 * Every route goes through `handled`, which records the request and, when a queued answer's prefix
 * matches the path, sends that answer in place of the route's own logic. The routes check
 * credentials, then spend the per-engine quota counters and add accepted addresses to `m_taken`.
 * Tests set quotas, queue answers and read back calls and counts through methods that take the
 * same mutex the handlers hold.
 */
#include "tests/engines/engines_stand_in.h"

#include "core/google/json_reader.h"
#include "core/google/oauth.h"
#include "core/indexnow/requests.h"

#include <httplib.h>

#include <sstream>

namespace orlavo::test {

namespace {

// Sets status and a JSON body; since it returns void, the routes can write `return json(...)` to
// answer and leave in one step.
void json(httplib::Response& response, int status, const std::string& body)
{
    response.status = status;
    response.set_content(body, "application/json; charset=utf-8");
}

// A field missing from the form body comes back as an empty string, so the credential comparisons
// below fail for it.
std::string form(const std::string& body, const char* name)
{
    return google::queryValue(body, name).value_or("");
}

// Turns text from a request into a JSON string literal via `appendJsonString`, for every place an
// address is echoed inside hand-built JSON.
std::string jsonText(const std::string& text)
{
    std::string out;
    indexnow::appendJsonString(out, text);
    return out;
}

} // namespace

EnginesStandIn::EnginesStandIn()
{
    httplib::Server& server = m_http.server();
    // Records the call and answers from the queue when one waits for its path.
    const auto handled = [this](auto handler) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            // Held for the whole handler, so route logic and the test-side accessors never touch
            // the members at the same time.
            std::lock_guard lock(m_mutex);
            // Recorded before any check, so refused and queued-answer calls appear in `callsTo`
            // too.
            m_calls.push_back({request.method, request.target, request.get_header_value("Authorization"),
                               request.get_header_value("Content-Type"), request.body});
            for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                // A starts-with test on the path without its query: the prefix "/bing/json/Submit"
                // matches "/bing/json/SubmitUrlBatch".
                if (request.path.rfind(it->first, 0) != 0)
                    continue;
                response.status = it->second.status;
                response.set_content(it->second.body, "application/json");
                for (const auto& [name, value] : it->second.headers)
                    response.set_header(name, value);
                // Each queued answer serves one call, the earliest queued match first; returning
                // at once keeps the erased iterator unused.
                m_queue.erase(it);
                return;
            }
            handler(request, response);
        };
    };

    // Bing: the key in the query; errors as {"ErrorCode":N,"Message":..} with 400.
    const auto bingRefusal = [](const httplib::Request& request, httplib::Response& response) {
        // Returns true when the refusal has already been written, so the caller stops.
        if (request.get_param_value("apikey") != BingKey) {
            json(response, 400, R"({"ErrorCode":3,"Message":"ERROR!!! InvalidApiKey"})");
            return true;
        }
        return false;
    };
    server.Get("/bing/json/GetUrlSubmissionQuota", handled([this, bingRefusal](const httplib::Request& request, httplib::Response& response) {
        if (bingRefusal(request, response))
            return;
        if (request.get_param_value("siteUrl") != Site)
            return json(response, 400, R"({"ErrorCode":14,"Message":"ERROR!!! NotAuthorized"})");
        // The monthly figure is thirty times what is left today: with 100 left, DailyQuota 100 and
        // MonthlyQuota 3000.
        json(response, 200, R"({"d":{"__type":"UrlSubmissionQuota:#Microsoft.Bing.Webmaster.Api","DailyQuota":)"
                                 + std::to_string(m_bingLeft) + R"(,"MonthlyQuota":)" + std::to_string(m_bingLeft * 30) + "}}");
    }));
    server.Post("/bing/json/SubmitUrlBatch", handled([this, bingRefusal](const httplib::Request& request, httplib::Response& response) {
        if (bingRefusal(request, response))
            return;
        const auto doc = google::parseJson(request.body);
        const google::JsonValue* list = doc ? doc->member("urlList") : nullptr;
        // Refused when the body is not JSON, `siteUrl` is not `Site`, or `urlList` is missing or
        // not an array.
        if (!doc || doc->text("siteUrl") != Site || !list || !list->isArray())
            return json(response, 400, R"({"ErrorCode":8,"Message":"ERROR!!! InvalidParameter"})");
        const auto count = static_cast<long long>(list->items().size());
        // The size limit is checked before the quota, so an oversized batch is refused as too many
        // even with quota to spare.
        if (count > static_cast<long long>(engines::BingBatchSize))
            return json(response, 400, R"({"ErrorCode":8,"Message":"ERROR!!! Too many urls"})");
        // All or nothing: with 5 left and 6 sent, the answer quotes both numbers and nothing is
        // counted.
        if (count > m_bingLeft)
            return json(response, 400, R"({"ErrorCode":2,"Message":"ERROR!!! Quota remaining for today: )"
                                           + std::to_string(m_bingLeft) + R"(, Submitted: )" + std::to_string(count) + "\"}");
        m_bingLeft -= count;
        m_taken["bing"] += static_cast<std::size_t>(count);
        json(response, 200, R"({"d":null})");
    }));
    server.Get("/bing/json/GetUrlInfo", handled([bingRefusal](const httplib::Request& request, httplib::Response& response) {
        if (bingRefusal(request, response))
            return;
        // Echoes the asked address with fixed crawl facts; only the key is checked, not the site.
        json(response, 200, R"({"d":{"__type":"UrlInfo:#Microsoft.Bing.Webmaster.Api","Url":)"
                                 + jsonText(request.get_param_value("url"))
                                 + R"(,"HttpStatus":200,"DiscoveryDate":"/Date(1765929600000-0800)/","LastCrawledDate":"/Date(1766016000000-0800)/","DocumentSize":1000,"AnchorCount":0,"TotalChildUrlCount":0,"IsPage":true}})");
    }));

    // Yandex's OAuth server: the code and refresh grants.
    server.Post("/yandex/token", handled([this](const httplib::Request& request, httplib::Response& response) {
        // Client credentials are checked before the grant, so a bad client gets invalid_client
        // whatever the grant.
        if (form(request.body, "client_id") != YandexClientId || form(request.body, "client_secret") != YandexSecret)
            return json(response, 400, R"({"error":"invalid_client","error_description":"Client not found"})");
        const std::string grant = form(request.body, "grant_type");
        if (grant == "authorization_code" && form(request.body, "code") != YandexCode)
            return json(response, 400, R"({"error":"invalid_grant","error_description":"Code has expired"})");
        // The refresh token must be one this server issued and not revoked; using it does not
        // consume it.
        if (grant == "refresh_token" && !m_refresh.count(form(request.body, "refresh_token")))
            return json(response, 400, R"({"error":"invalid_grant","error_description":"Invalid refresh token"})");
        // Reached only for a grant that is neither of the two handled ones.
        if (grant != "authorization_code" && grant != "refresh_token")
            return json(response, 400, R"({"error":"unsupported_grant_type"})");
        // Each grant issues a new numbered pair, "access-1" and "refresh-1" first; earlier tokens
        // keep working until `revokeYandexTokens`.
        const std::string n = std::to_string(++m_issued);
        m_access.insert("access-" + n);
        m_refresh.insert("refresh-" + n);
        json(response, 200, R"({"token_type":"bearer","access_token":"access-)" + n + R"(","expires_in":31536000,"refresh_token":"refresh-)" + n + "\"}");
    }));
    // Yandex's API: "Authorization: OAuth TOKEN"; errors as {"error_code":..,"error_message":..}.
    const auto signedIn = [this](const httplib::Request& request, httplib::Response& response) {
        const std::string auth = request.get_header_value("Authorization");
        // The header must begin with the six characters "OAuth ", hence `substr(6)`, and the rest
        // must be an issued access token.
        if (auth.rfind("OAuth ", 0) != 0 || !m_access.count(auth.substr(6))) {
            json(response, 401, R"({"error_code":"INVALID_OAUTH_TOKEN","error_message":"Invalid oauth token"})");
            return false;
        }
        return true;
    };
    server.Get("/yandex/v4/user", handled([signedIn](const httplib::Request& request, httplib::Response& response) {
        if (signedIn(request, response))
            json(response, 200, R"({"user_id":42})");
    }));
    server.Get("/yandex/v4/user/42/hosts", handled([signedIn](const httplib::Request& request, httplib::Response& response) {
        if (signedIn(request, response))
            json(response, 200, R"({"hosts":[{"host_id":"https:example.com:443","ascii_host_url":"https://example.com/","unicode_host_url":"https://example.com/","verified":true,"main_mirror":null}]})");
    }));
    const std::string host = "/yandex/v4/user/42/hosts/https:example.com:443/"; // the path as decoded
    // The routes' pattern accepts any host segment; this answers 404 for every host but the one
    // listed.
    const auto knownHost = [host](const httplib::Request& request, httplib::Response& response) {
        if (request.path.rfind(host, 0) != 0) {
            json(response, 404, R"({"error_code":"HOST_NOT_FOUND","error_message":"Host not found"})");
            return false;
        }
        return true;
    };
    server.Get(R"(/yandex/v4/user/42/hosts/[^/]+/recrawl/quota)",
               handled([this, signedIn, knownHost](const httplib::Request& request, httplib::Response& response) {
                   // Short-circuiting writes one error only, and a bad token gives 401 before any
                   // host check.
                   if (signedIn(request, response) && knownHost(request, response))
                       json(response, 200, R"({"daily_quota":)" + std::to_string(m_yandexDaily)
                                               + R"(,"quota_remainder":)" + std::to_string(m_yandexLeft) + "}");
               }));
    server.Post(R"(/yandex/v4/user/42/hosts/[^/]+/recrawl/queue)",
                handled([this, signedIn, knownHost](const httplib::Request& request, httplib::Response& response) {
                    if (!signedIn(request, response) || !knownHost(request, response))
                        return;
                    const auto doc = google::parseJson(request.body);
                    const std::string url = doc ? doc->text("url") : std::string();
                    // Only addresses under `m_pages` are accepted; a body without a `url` yields
                    // an empty string here.
                    if (url.rfind(m_pages, 0) != 0)
                        return json(response, 400, R"({"error_code":"INVALID_URL","error_message":"Invalid url"})");
                    // Quota is checked before duplicates, so with none left a repeated address
                    // gets 429, not 409.
                    if (m_yandexLeft <= 0)
                        return json(response, 429, R"({"error_code":"QUOTA_EXCEEDED","error_message":"Quota exceeded"})");
                    if (!m_recrawlQueue.insert(url).second)
                        return json(response, 409, R"({"error_code":"URL_ALREADY_ADDED","error_message":"Already added"})");
                    --m_yandexLeft;
                    ++m_taken["yandex"];
                    // Tasks are never removed, so numbering from the map's size gives unique ids:
                    // the first is "task-1".
                    const std::string task = "task-" + std::to_string(m_tasks.size() + 1);
                    m_tasks[task] = url;
                    json(response, 202, R"({"task_id":")" + task + R"(","quota_remainder":)" + std::to_string(m_yandexLeft) + "}");
                }));
    server.Get(R"(/yandex/v4/user/42/hosts/[^/]+/recrawl/queue/([^/]+))",
               handled([this, signedIn, knownHost](const httplib::Request& request, httplib::Response& response) {
                   if (!signedIn(request, response) || !knownHost(request, response))
                       return;
                   // `matches[1]` is the task id captured by the route pattern's group.
                   const auto task = m_tasks.find(request.matches[1]);
                   if (task == m_tasks.end())
                       return json(response, 404, R"({"error_code":"TASK_NOT_FOUND"})");
                   json(response, 200, R"({"task_id":")" + task->first + R"(","url":)" + jsonText(task->second)
                                           + R"(,"added_time":"2026-12-17T15:00:00,000+0300","state":"DONE"})");
               }));

    // Baidu: the site and token in the query, addresses one a line.
    server.Post("/baidu/urls", handled([this](const httplib::Request& request, httplib::Response& response) {
        // Token is checked before site, so a wrong token gives 401 whatever the site.
        if (request.get_param_value("token") != BaiduToken)
            return json(response, 401, R"({"error":401,"message":"token is not valid"})");
        if (request.get_param_value("site") != "https://example.com")
            return json(response, 400, R"({"error":400,"message":"site error"})");
        std::vector<std::string> lines;
        std::istringstream in(request.body);
        // Blank lines are dropped, so a body of only newlines counts as empty content.
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        if (lines.empty())
            return json(response, 400, R"({"error":400,"message":"empty content"})");
        if (lines.size() > engines::BaiduBatchSize)
            return json(response, 400, R"({"error":400,"message":"only 2000 urls are allowed once"})");
        // Refused only when nothing is left; a batch larger than the remainder is partly taken
        // below.
        if (m_baiduLeft <= 0)
            return json(response, 400, R"({"error":400,"message":"over quota"})");
        std::string notSame = "[", notValid = "[";
        long long success = 0;
        // A line not starting with "http" goes to not_valid, one outside `m_pages` to
        // not_same_site, the rest count while quota lasts; with 2 left and three good lines,
        // success is 2, remain 0, and the third line appears in neither list.
        for (const std::string& line : lines) {
            if (line.rfind("http", 0) != 0)
                notValid += (notValid.size() > 1 ? "," : "") + jsonText(line);
            else if (line.rfind(m_pages, 0) != 0)
                notSame += (notSame.size() > 1 ? "," : "") + jsonText(line);
            else if (m_baiduLeft > 0) {
                --m_baiduLeft;
                ++success;
            }
        }
        m_taken["baidu"] += static_cast<std::size_t>(success);
        json(response, 200, R"({"remain":)" + std::to_string(m_baiduLeft) + R"(,"success":)" + std::to_string(success)
                                + R"(,"not_same_site":)" + notSame + R"(],"not_valid":)" + notValid + "]}");
    }));
    // Started after every route is registered, so no request arrives at a missing route.
    m_http.start();
}

// Resets the three quotas only; tokens, tasks, the recrawl queue and the taken counts carry over.
void EnginesStandIn::newDay(long long bing, long long yandex, long long baidu)
{
    std::lock_guard lock(m_mutex);
    m_bingLeft = bing;
    // Daily and remaining are both set, so the quota route reports a full allowance.
    m_yandexDaily = m_yandexLeft = yandex;
    m_baiduLeft = baidu;
}

void EnginesStandIn::queueAnswer(const std::string& pathPrefix, Answer answer)
{
    std::lock_guard lock(m_mutex);
    // Appended, so answers for the same prefix are served in the order given.
    m_queue.emplace_back(pathPrefix, std::move(answer));
}

// Matches the prefix against the target with its query, unlike queued answers, which match the
// path alone; copies are returned so the caller reads them without the lock.
std::vector<EnginesStandIn::Call> EnginesStandIn::callsTo(const std::string& pathPrefix) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.target.rfind(pathPrefix, 0) == 0)
            out.push_back(c);
    return out;
}

// Engine names are those the routes count under, "bing", "yandex" and "baidu"; any other name, or
// one not yet counted, gives 0.
std::size_t EnginesStandIn::addressesTaken(const std::string& engine) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_taken.find(engine);
    return it == m_taken.end() ? 0 : it->second;
}

} // namespace orlavo::test
