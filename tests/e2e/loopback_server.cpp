#include "tests/e2e/loopback_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace orlavo::test {

namespace {
constexpr const char* Page =
    "<!DOCTYPE html><html><head><title>Added</title></head>"
    "<body><p>Thank you, your site has been added.</p></body></html>";
}

LoopbackServer::LoopbackServer() : m_defaultPage(Page)
{
    m_http.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        // The pane asks for the site icon on its own; only requests count.
        if (request.path != "/favicon.ico")
            m_hits.push_back({request.target, Clock::now()});
        if (m_hangAll || request.target.rfind("/hang", 0) == 0) {
            m_released.wait(lock, [this] { return m_stopping; });
            return;
        }
        if (m_released.wait_for(lock, m_delay, [this] { return m_stopping; }))
            return;
        for (const Route& route : m_routes) {
            if (route.path == request.path) {
                for (const auto& [name, value] : route.headers)
                    response.set_header(name, value);
                response.status = route.status;
                response.set_content(route.html, "text/html");
                return;
            }
        }
        response.set_content(m_defaultPage, "text/html");
    });
    m_http.start();
}

LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The hanging answers end; m_http stops the server after this.
    m_released.notify_all();
}

void LoopbackServer::hangAll()
{
    std::lock_guard lock(m_mutex);
    m_hangAll = true;
}

void LoopbackServer::serve(const std::string& path, const std::string& html,
                           std::vector<std::pair<std::string, std::string>> headers, int status)
{
    std::lock_guard lock(m_mutex);
    m_routes.push_back({path, html, std::move(headers), status});
}

void LoopbackServer::answerAfter(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_delay = delay;
}

void LoopbackServer::serveEverywhere(const std::string& html)
{
    std::lock_guard lock(m_mutex);
    m_defaultPage = html;
}

std::vector<LoopbackServer::Hit> LoopbackServer::hits() const
{
    std::lock_guard lock(m_mutex);
    return m_hits;
}

std::vector<std::string> LoopbackServer::targets() const
{
    std::vector<std::string> result;
    for (const Hit& hit : hits())
        result.push_back(hit.target);
    return result;
}

orlavo::HostTable hostsAt(const std::string& host)
{
    orlavo::HostTable hosts;
    for (std::string& entry : hosts)
        entry = host;
    return hosts;
}

int refusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace orlavo::test
