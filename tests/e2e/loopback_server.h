#pragma once

#include "core/catalogue/engines.h"
#include "tests/e2e/loopback_http.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orlavo::test {

// An HTTP server on 127.0.0.1 with a port of the system's choosing, serving
// from its own thread and recording the raw target of every GET it receives.
// Targets starting with "/hang" are never answered until the server stops.
class LoopbackServer
{
public:
    using Clock = std::chrono::steady_clock;
    struct Hit
    {
        std::string target;  // path and query exactly as sent
        Clock::time_point at;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_http.port(); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    // Never answers any request.
    void hangAll();
    // Serves the page at a path (the target without its query) instead of
    // the default answer page.
    void serve(const std::string& path, const std::string& html,
               std::vector<std::pair<std::string, std::string>> headers = {},
               int status = 200);
    // Answers every request only after this long.
    void answerAfter(std::chrono::milliseconds delay);
    // Serves this page at every path that has none of its own.
    void serveEverywhere(const std::string& html);
    std::vector<Hit> hits() const;
    std::vector<std::string> targets() const;

private:
    bool m_hangAll = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    std::vector<Hit> m_hits;
    struct Route
    {
        std::string path, html;
        std::vector<std::pair<std::string, std::string>> headers;
        int status = 200;
    };
    std::vector<Route> m_routes;
    std::string m_defaultPage;
    std::chrono::milliseconds m_delay{0};
    LoopbackHttp m_http; // last: stops before the members its handler uses go
};

// Every engine's host pointing at one address.
orlavo::HostTable hostsAt(const std::string& host);

// A loopback port that refuses connections: bound once, then closed.
int refusedPort();

} // namespace orlavo::test
