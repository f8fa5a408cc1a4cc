#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace orlavo::test {

// A loopback endpoint below HTTP, for what a well-behaved server never does:
// it reads each request whole, counts it, and then either drops the
// connection without a word or keeps it open and says nothing.
class RawEndpoint
{
public:
    enum class Behaviour { Drop, Silent };

    explicit RawEndpoint(Behaviour behaviour);
    ~RawEndpoint();
    RawEndpoint(const RawEndpoint&) = delete;
    RawEndpoint& operator=(const RawEndpoint&) = delete;

    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/indexnow"; }
    // Requests read whole so far.
    int requests() const { return m_requests; }

private:
    void serve();

    Behaviour m_behaviour;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace orlavo::test
