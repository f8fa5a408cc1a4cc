#pragma once

#include "tests/e2e/loopback_http.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
    std::string origin() const { return m_http.origin(); }
    int port() const { return m_http.port(); }
    std::string endpoint() const { return origin() + "/indexnow"; }

    void setFile(const std::string& path, File file);
    // What /indexnow answers from now on (200 at first).
    void setAnswer(Answer answer);
    std::vector<Post> posts() const;
    int fetches(const std::string& path) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    std::map<std::string, int> m_fetches;
    Answer m_answer;
    std::vector<Post> m_posts;
    LoopbackHttp m_http; // last: stops before what its handlers use goes
};

} // namespace orlavo::test
