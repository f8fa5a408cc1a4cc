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

// A loopback server that plays both a site (its files: key file, sitemaps)
// and an IndexNow endpoint at /indexnow, recording what is posted there.
class IndexNowServer
{
public:
    struct File
    {
        std::string body;
        std::string contentType = "text/plain";
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    struct Answer
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Every post after the first waits this long before its answer.
        std::chrono::milliseconds laterPostsWait{0};
    };
    struct Post
    {
        std::string contentType;
        std::string body;
    };

    // host: the loopback address to listen on, "127.0.0.1" or "::1".
    explicit IndexNowServer(const std::string& host = "127.0.0.1");
    ~IndexNowServer();
    IndexNowServer(const IndexNowServer&) = delete;
    IndexNowServer& operator=(const IndexNowServer&) = delete;

    std::string origin() const { return "http://" + m_host + ":" + std::to_string(m_port); }
    int port() const { return m_port; }
    std::string endpoint() const { return origin() + "/indexnow"; }

    void setFile(const std::string& path, File file);
    // What /indexnow answers from now on (200 at first).
    void setAnswer(Answer answer);
    std::vector<Post> posts() const;
    int fetches(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_host;
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    std::map<std::string, int> m_fetches;
    Answer m_answer;
    std::vector<Post> m_posts;
};

} // namespace orlavo::test
