#pragma once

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
    };
    struct Post
    {
        std::string contentType;
        std::string body;
    };

    IndexNowServer();
    ~IndexNowServer();
    IndexNowServer(const IndexNowServer&) = delete;
    IndexNowServer& operator=(const IndexNowServer&) = delete;

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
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
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    std::map<std::string, int> m_fetches;
    Answer m_answer;
    std::vector<Post> m_posts;
};

} // namespace orlavo::test
