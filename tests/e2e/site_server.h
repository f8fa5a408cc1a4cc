#pragma once

#include "tests/e2e/loopback_http.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orlavo::test {

// A loopback web site for site checks: one page per path, each with its
// status, headers (a name may repeat), body, delay and a stall after the
// body; it records every request and how many ran at once.
class SiteServer
{
public:
    using Clock = std::chrono::steady_clock;
    struct Page
    {
        int status = 200;
        std::string body;
        std::string contentType = "text/html";
        std::vector<std::pair<std::string, std::string>> headers;
        int delayMs = 0; // before answering
        int stallMs = 0; // after the body: the answer stays open this long, a byte now and then
    };
    struct Hit
    {
        std::string path;
        std::string userAgent;
        Clock::time_point at;
    };

    SiteServer();

    std::string origin() const { return m_http.origin(); }
    void setPage(const std::string& path, Page page);
    // A path not set answers 404.
    std::vector<Hit> hits() const;
    int hitsOf(const std::string& path) const;
    int mostAtOnce() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<Hit> m_hits;
    int m_running = 0;
    int m_mostAtOnce = 0;
    LoopbackHttp m_http; // last: stops before the members its handler uses go
};

} // namespace orlavo::test
