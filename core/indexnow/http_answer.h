#pragma once

#include "core/indexnow/url.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

// The head of a one-shot HTTP/1.1 POST: the connection closes after the
// answer, so nothing else ever travels on it.
std::string postHead(const Url& url, std::size_t contentLength, std::string_view contentType);

// An HTTP/1.1 answer as read off a connection.
struct HttpAnswer
{
    int status = 0;
    std::string contentType;
    std::string location;
    std::string retryAfter;
    std::string body;     // at most the bound given
    bool bodyCut = false; // the body was longer
};

// Reads an HTTP/1.1 answer from bytes as they arrive: status line, headers,
// and a body framed by Content-Length, chunks or the end of the connection.
// Interim (1xx) answers are skipped. The head is bounded, the body kept up
// to maxBody bytes.
class HttpAnswerReader
{
public:
    explicit HttpAnswerReader(std::size_t maxBody);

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
    Stage m_stage = Stage::Head;
    std::string m_pending;           // bytes of a head or chunk line not yet complete
    std::size_t m_remaining = 0;     // of a Content-Length body or a chunk
    bool m_untilClose = false;
    std::string m_problem;
    HttpAnswer m_answer;
};

} // namespace orlavo::indexnow
