#pragma once

#include "core/indexnow/url.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlavo::indexnow {

// Header lines in the order they came or go, name and value apart; a name
// sent twice stays two lines.
using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// The values of every line with this name (any case), in order.
std::vector<std::string> headerValues(const HeaderLines& lines, std::string_view name);

// The head of a one-shot HTTP/1.1 request: Host, the caller's lines as given,
// Content-Length where a body goes (or the method expects one), and
// Connection: close, so nothing else ever travels on the connection. Empty
// when the method or a line would not be one header line (a line break in a
// value, a name that is no token).
std::string requestHead(std::string_view method, const Url& url, const HeaderLines& headers, std::size_t bodySize);

// An HTTP/1.1 answer as read off a connection.
struct HttpAnswer
{
    int status = 0;
    HeaderLines headers;  // of the final answer, values without outer blanks
    std::string contentType;
    std::string location;
    std::string retryAfter;
    std::string body;     // at most the bound given
    bool bodyCut = false; // the body is not whole: longer than the bound, or closedEarly
    bool closedEarly = false; // the connection closed before the body was whole
};

// Reads an HTTP/1.1 answer from bytes as they arrive: status line, headers,
// and a body framed by Content-Length, chunks or the end of the connection.
// Interim (1xx) answers are skipped. The head is bounded, the body kept up
// to maxBody bytes.
class HttpAnswerReader
{
public:
    // bodiless: the answer to a HEAD request, which never has a body.
    explicit HttpAnswerReader(std::size_t maxBody, bool bodiless = false);

    // True once the answer is complete (or its body reached the bound);
    // false while more is needed. Bytes after a complete answer are ignored.
    bool feed(std::string_view bytes);
    // The connection ended: true when what came is a complete answer.
    bool endOfStream();

    bool complete() const { return m_stage == Stage::Done; }
    // Why the bytes are not an HTTP answer; empty while they may be one.
    const std::string& problem() const { return m_problem; }
    // True once the status line and headers of a final answer were read.
    bool headRead() const { return m_stage > Stage::Head; }
    const HttpAnswer& answer() const { return m_answer; }

private:
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done, Failed };
    bool parseHead(std::string_view head);
    void keepBody(std::string_view bytes);
    void failWith(std::string problem);

    std::size_t m_maxBody;
    bool m_bodiless;
    Stage m_stage = Stage::Head;
    std::string m_pending;           // bytes of a head or chunk line not yet complete
    std::size_t m_remaining = 0;     // of a Content-Length body or a chunk
    bool m_untilClose = false;
    std::string m_problem;
    HttpAnswer m_answer;
};

} // namespace orlavo::indexnow
