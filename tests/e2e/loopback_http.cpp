#include "tests/e2e/loopback_http.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace orlavo::test {

LoopbackHttp::LoopbackHttp(std::string host)
    : m_server(std::make_unique<httplib::Server>())
    , m_host(std::move(host))
{
    // Idle connections are dropped soon, so stopping never waits long for them.
    m_server->set_keep_alive_timeout(1);
}

void LoopbackHttp::start()
{
    m_port = m_server->bind_to_any_port(m_host);
    if (m_port <= 0)
        throw std::runtime_error("cannot bind a loopback port");
    // The socket listens from here on; the thread only accepts.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Stopped before it runs, the server would not stop, and the join would hang.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttp::~LoopbackHttp()
{
    if (!m_thread.joinable())
        return;
    m_server->stop();
    m_thread.join();
}

} // namespace orlavo::test
