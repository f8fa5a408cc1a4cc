#pragma once

#include "core/engines/baidu.h"
#include "core/engines/bing.h"
#include "core/engines/yandex.h"
#include "tests/e2e/loopback_http.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orlavo::test {

// Loopback stand-ins for Bing's Webmaster API, Yandex's Webmaster API v4
// with its OAuth server, and Baidu's URL submission, answering as their
// documentation shows, each quota counted, every call recorded.
class EnginesStandIn
{
public:
    static constexpr const char* BingKey = "bing-key-0123456789";
    static constexpr const char* BaiduToken = "baidu-token-abcdef";
    static constexpr const char* YandexClientId = "yandex-app";
    static constexpr const char* YandexSecret = "yandex-app-secret";
    static constexpr const char* YandexCode = "7654321";
    static constexpr const char* Site = "https://example.com/";

    struct Call
    {
        std::string method;
        std::string target; // path and query exactly as sent
        std::string authorization;
        std::string contentType;
        std::string body;
    };
    struct Answer
    {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    EnginesStandIn();

    engines::BingEndpoints bing() const { return {m_http.origin() + "/bing/json"}; }
    engines::YandexEndpoints yandex() const
    {
        return {m_http.origin() + "/yandex/v4", m_http.origin() + "/yandex/authorize", m_http.origin() + "/yandex/token"};
    }
    engines::BaiduEndpoints baidu() const { return {m_http.origin() + "/baidu/urls", {}}; }

    // Today's quotas; each taken address counts against them.
    void setBingQuota(long long daily) { std::lock_guard l(m_mutex); m_bingLeft = daily; }
    void setYandexQuota(long long daily) { std::lock_guard l(m_mutex); m_yandexDaily = m_yandexLeft = daily; }
    void setBaiduQuota(long long remain) { std::lock_guard l(m_mutex); m_baiduLeft = remain; }
    // Addresses starting with this are the site's pages at Yandex and Baidu
    // (Site's own by default; an announcement's loopback site in its tests).
    void setPagesOf(std::string prefix) { std::lock_guard l(m_mutex); m_pages = std::move(prefix); }
    // A new day at the engines: every quota full again.
    void newDay(long long bing, long long yandex, long long baidu);
    // The next calls whose path starts with the prefix get these answers, in order.
    void queueAnswer(const std::string& pathPrefix, Answer answer);
    // Every access token given so far stops working.
    void revokeYandexTokens() { std::lock_guard l(m_mutex); m_access.clear(); m_refresh.clear(); }

    std::vector<Call> callsTo(const std::string& pathPrefix) const;
    std::size_t addressesTaken(const std::string& engine) const;

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::vector<std::pair<std::string, Answer>> m_queue; // by path prefix, in the order given
    long long m_bingLeft = 100;
    long long m_yandexDaily = 20, m_yandexLeft = 20;
    long long m_baiduLeft = 3000;
    std::string m_pages = Site;
    std::set<std::string> m_access, m_refresh;
    std::map<std::string, std::string> m_tasks; // task id -> address
    std::set<std::string> m_recrawlQueue;
    std::map<std::string, std::size_t> m_taken;
    int m_issued = 0;
    LoopbackHttp m_http; // last: stops before the members its handlers use
};

} // namespace orlavo::test
