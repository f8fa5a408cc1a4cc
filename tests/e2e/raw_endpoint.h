#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace orlavo::test {

// A loopback endpoint below HTTP, for what a well-behaved server never does:
// it reads each request whole, counts it, and then drops the connection
// without a word, keeps it open and says nothing, sends the given bytes
// exactly and closes, sends them and keeps the connection open saying no
// more, or sends them and then one byte more every 200 ms.
class RawEndpoint
{
public:
    enum class Behaviour { Drop, Silent, Answer, Stall, Trickle };

    explicit RawEndpoint(Behaviour behaviour, std::string answer = {});
    ~RawEndpoint();
    RawEndpoint(const RawEndpoint&) = delete;
    RawEndpoint& operator=(const RawEndpoint&) = delete;

    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/indexnow"; }
    // Requests read whole so far.
    int requests() const { return m_requests; }
    // The bytes of the last request read.
    std::string lastRequest() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastRequest;
    }

private:
    void serve();

    Behaviour m_behaviour;
    std::string m_answer;
    mutable std::mutex m_mutex;
    std::string m_lastRequest;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace orlavo::test
