#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace orlavo::test {

// An HTTP server on 127.0.0.1 at a port of the system's choosing,
// serving from a thread of its own until it is destroyed. Handlers are set on
// server() before start(). An owner whose handlers use its other members
// declares this one last, so it stops before they go.
class LoopbackHttp
{
public:
    LoopbackHttp();
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    httplib::Server& server() { return *m_server; }
    // Binds and serves; returns once the server runs. Throws when no port is free.
    void start();
    int port() const { return m_port; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace orlavo::test
