#include "tests/e2e/site_server.h"

#include <httplib.h>

#include <thread>

namespace orlavo::test {

namespace {

// The body, then with a stall a byte every 100 ms; never compressed, so each
// byte leaves as it is written.
void serve(httplib::Response& response, const SiteServer::Page& page)
{
    const int stallBytes = page.stallMs / 100;
    response.set_content_provider(
        page.body.size() + static_cast<std::size_t>(stallBytes), page.contentType,
        [page, stallBytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset < page.body.size())
                return sink.write(page.body.data() + offset, page.body.size() - offset);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return stallBytes > 0 && sink.is_writable() && sink.write(" ", 1);
        });
}

} // namespace

SiteServer::SiteServer()
{
    m_http.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Page page;
        bool found = false;
        {
            std::lock_guard lock(m_mutex);
            m_hits.push_back({request.path, request.get_header_value("User-Agent"), Clock::now()});
            m_mostAtOnce = std::max(m_mostAtOnce, ++m_running);
            const auto it = m_pages.find(request.path);
            if (it != m_pages.end()) {
                page = it->second;
                found = true;
            }
        }
        if (page.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(page.delayMs));
        if (!found) {
            response.status = 404;
            response.set_content("<html><body>Not found</body></html>", "text/html");
        } else {
            for (const auto& [name, value] : page.headers)
                response.set_header(name, value);
            response.status = page.status;
            serve(response, page);
        }
        std::lock_guard lock(m_mutex);
        --m_running;
    });
    m_http.start();
}

void SiteServer::setPage(const std::string& path, Page page)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = std::move(page);
}

std::vector<SiteServer::Hit> SiteServer::hits() const
{
    std::lock_guard lock(m_mutex);
    return m_hits;
}

int SiteServer::hitsOf(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Hit& h : m_hits)
        n += h.path == path ? 1 : 0;
    return n;
}

int SiteServer::mostAtOnce() const
{
    std::lock_guard lock(m_mutex);
    return m_mostAtOnce;
}

} // namespace orlavo::test
