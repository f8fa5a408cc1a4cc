#include "tests/e2e/indexnow_server.h"

#include <httplib.h>

#include <stdexcept>

namespace orlavo::test {

IndexNowServer::IndexNowServer(const std::string& host)
    : m_server(std::make_unique<httplib::Server>())
    , m_host(host.find(':') != std::string::npos ? "[" + host + "]" : host)
{
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(m_mutex);
        ++m_fetches[request.path];
        const auto found = m_files.find(request.path);
        if (found == m_files.end()) {
            response.status = 404;
            response.set_content("<html><body>Not found</body></html>", "text/html");
            return;
        }
        for (const auto& [name, value] : found->second.headers)
            response.set_header(name, value);
        response.status = found->second.status;
        response.set_content(found->second.body, found->second.contentType);
    });
    m_server->Post("/indexnow", [this](const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        std::size_t count = 0;
        {
            std::lock_guard lock(m_mutex);
            m_posts.push_back({request.get_header_value("Content-Type"), request.body});
            answer = m_answer;
            count = m_posts.size();
        }
        if (count > 1)
            std::this_thread::sleep_for(answer.laterPostsWait);
        for (const auto& [name, value] : answer.headers)
            response.set_header(name, value);
        response.status = answer.status;
        if (!answer.body.empty())
            response.set_content(answer.body, "text/plain");
    });
    m_server->set_keep_alive_timeout(1);
    m_port = m_server->bind_to_any_port(host);
    if (m_port <= 0)
        throw std::runtime_error("cannot bind a loopback port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

IndexNowServer::~IndexNowServer()
{
    m_server->stop();
    m_thread.join();
}

void IndexNowServer::setFile(const std::string& path, File file)
{
    std::lock_guard lock(m_mutex);
    m_files[path] = std::move(file);
}

void IndexNowServer::setAnswer(Answer answer)
{
    std::lock_guard lock(m_mutex);
    m_answer = std::move(answer);
}

std::vector<IndexNowServer::Post> IndexNowServer::posts() const
{
    std::lock_guard lock(m_mutex);
    return m_posts;
}

int IndexNowServer::fetches(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_fetches.find(path);
    return found == m_fetches.end() ? 0 : found->second;
}

} // namespace orlavo::test
