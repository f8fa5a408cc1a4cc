#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace orlavo::test {

// An HTTP server on a loopback address (127.0.0.1, or ::1) at a port of the
// system's choosing,
// serving from a thread of its own until it is destroyed. Handlers are set on
// server() before start(). An owner whose handlers use its other members
// declares this one last, so it stops before they go.
class LoopbackHttp
{
public:
    explicit LoopbackHttp(std::string host = "127.0.0.1");
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    httplib::Server& server() { return *m_server; }
    // Binds and serves; returns once the server runs. Throws when no port is free.
    void start();
    int port() const { return m_port; }
    std::string origin() const
    {
        const bool v6 = m_host.find(':') != std::string::npos;
        return "http://" + (v6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port);
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_host;
};

} // namespace orlavo::test
