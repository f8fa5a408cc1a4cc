#include "tests/e2e/indexnow_server.h"

#include <httplib.h>

#include <thread>

namespace orlavo::test {

IndexNowServer::IndexNowServer(const std::string& host) : m_http(host)
{
    httplib::Server& server = m_http.server();
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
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
    server.Post("/indexnow", [this](const httplib::Request& request, httplib::Response& response) {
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
    m_http.start();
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
