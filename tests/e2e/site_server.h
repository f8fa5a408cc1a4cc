#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace orlavo::test {

// A loopback web site for site checks: one page per path, each with its
// status, headers, body and delay; it records every request and how many
// ran at once.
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
    };
    struct Hit
    {
        std::string path;
        std::string userAgent;
        Clock::time_point at;
    };

    SiteServer();
    ~SiteServer();
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void setPage(const std::string& path, Page page);
    // A path not set answers 404.
    std::vector<Hit> hits() const;
    int hitsOf(const std::string& path) const;
    int mostAtOnce() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<Hit> m_hits;
    int m_running = 0;
    int m_mostAtOnce = 0;
};

} // namespace orlavo::test
