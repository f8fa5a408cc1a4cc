#include "tests/e2e/raw_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace orlavo::test {

RawEndpoint::RawEndpoint(Behaviour behaviour, std::string answer)
    : m_behaviour(behaviour)
    , m_answer(std::move(answer))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on a loopback port");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RawEndpoint::~RawEndpoint()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void RawEndpoint::serve()
{
    std::vector<int> open;
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Read the head, then as many body bytes as it announces.
        std::string bytes;
        char buffer[4096];
        std::size_t wanted = std::string::npos;
        while (!m_stop && (wanted == std::string::npos || bytes.size() < wanted)) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 2000) <= 0)
                break;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            const std::size_t headEnd = bytes.find("\r\n\r\n");
            if (wanted == std::string::npos && headEnd != std::string::npos) {
                const std::size_t at = bytes.find("Content-Length: ");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(bytes.substr(at + 16));
                wanted = headEnd + 4 + length;
            }
        }
        if (wanted != std::string::npos && bytes.size() >= wanted) {
            std::lock_guard lock(m_mutex);
            m_lastRequest = bytes;
            ++m_requests;
        }
        switch (m_behaviour) {
        case Behaviour::Drop:
            ::close(client);
            break;
        case Behaviour::Silent:
            open.push_back(client);
            break;
        case Behaviour::Answer:
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            ::close(client);
            break;
        case Behaviour::Stall:
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            open.push_back(client);
            break;
        case Behaviour::Trickle:
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            // Until the client gives up (or the endpoint goes).
            while (!m_stop && ::send(client, "x", 1, MSG_NOSIGNAL) == 1) {
                pollfd c{client, POLLIN, 0};
                if (::poll(&c, 1, 200) > 0 && ::read(client, buffer, sizeof buffer) <= 0)
                    break;
            }
            ::close(client);
            break;
        }
    }
    for (int fd : open)
        ::close(fd);
}

} // namespace orlavo::test
