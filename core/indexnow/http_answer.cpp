#include "core/indexnow/http_answer.h"

#include "core/indexnow/trimmed.h"

#include <algorithm>
#include <charconv>

namespace orlavo::indexnow {

namespace {

// Status line and headers together; endpoints send a few hundred bytes.
constexpr std::size_t MaxHead = 64 * 1024;
constexpr std::size_t MaxChunkLine = 1024;

std::string_view trimmed(std::string_view s) { return indexnow::trimmed(s, " \t\r"); }

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// RFC 9110's token: what a method or a header name is made of.
bool isToken(std::string_view s)
{
    constexpr std::string_view Marks = "!#$%&'*+-.^_`|~";
    return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || Marks.find(c) != std::string_view::npos;
    });
}

template <typename T>
bool parseNumber(std::string_view s, T& value, int base = 10)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

} // namespace

std::vector<std::string> headerValues(const HeaderLines& lines, std::string_view name)
{
    std::vector<std::string> values;
    for (const auto& [n, v] : lines)
        if (sameNoCase(n, name))
            values.push_back(v);
    return values;
}

std::string requestHead(std::string_view method, const Url& url, const HeaderLines& headers, std::size_t bodySize)
{
    if (!isToken(method))
        return {};
    std::string head;
    head.reserve(256 + url.path.size());
    head.append(method).append(" ").append(url.path).append(" HTTP/1.1\r\n");
    head.append("Host: ").append(url.authority).append("\r\n");
    for (const auto& [name, value] : headers) {
        if (!isToken(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return {};
        head.append(name).append(": ").append(value).append("\r\n");
    }
    if (bodySize > 0 || method == "POST" || method == "PUT" || method == "PATCH")
        head.append("Content-Length: ").append(std::to_string(bodySize)).append("\r\n");
    head.append("Connection: close\r\n\r\n");
    return head;
}

HttpAnswerReader::HttpAnswerReader(std::size_t maxBody, bool bodiless)
    : m_maxBody(maxBody)
    , m_bodiless(bodiless)
{
}

void HttpAnswerReader::failWith(std::string problem)
{
    m_problem = std::move(problem);
    m_stage = Stage::Failed;
}

bool HttpAnswerReader::parseHead(std::string_view head)
{
    const std::size_t lineEnd = std::min(head.find('\n'), head.size());
    const std::string_view statusLine = trimmed(head.substr(0, lineEnd));
    int status = 0;
    if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' '
        || !parseNumber(statusLine.substr(9, 3), status) || status < 100 || status > 599
        || (statusLine.size() > 12 && statusLine[12] != ' ')) {
        failWith("the answer is not HTTP (\"" + std::string(statusLine.substr(0, 40)) + "\")");
        return false;
    }
    HttpAnswer answer;
    answer.status = status;
    std::string_view rest = lineEnd < head.size() ? head.substr(lineEnd + 1) : std::string_view{};
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (trimmed(line).empty())
            continue;
        if (line.front() == ' ' || line.front() == '\t') {
            // An old-style folded line continues the value before it (RFC 9112 5.2).
            if (answer.headers.empty()) {
                failWith("the answer has a damaged header line");
                return false;
            }
            std::string& value = answer.headers.back().second;
            value.append(value.empty() ? "" : " ").append(trimmed(line));
            continue;
        }
        const std::size_t colon = line.find(':');
        // No blank may stand before the colon (RFC 9112 5.1): such a name
        // would mean one thing here and another to the next reader.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
            failWith("the answer has a damaged header line");
            return false;
        }
        answer.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    bool transferCoded = false;
    bool chunked = false;
    bool hasLength = false;
    std::size_t length = 0;
    bool lengthDamaged = false;
    for (const auto& [name, value] : answer.headers) {
        if (sameNoCase(name, "Content-Type")) {
            answer.contentType = value;
        } else if (sameNoCase(name, "Location")) {
            answer.location = value;
        } else if (sameNoCase(name, "Retry-After")) {
            answer.retryAfter = value;
        } else if (sameNoCase(name, "Transfer-Encoding")) {
            // The codings of every line make one list; chunked counts only last.
            transferCoded = true;
            const std::size_t comma = value.rfind(',');
            const std::string_view last = trimmed(comma == std::string::npos ? value : std::string_view(value).substr(comma + 1));
            if (!last.empty())
                chunked = sameNoCase(last, "chunked");
        } else if (sameNoCase(name, "Content-Length")) {
            std::size_t n = 0;
            if (!parseNumber(std::string_view(value), n) || (hasLength && length != n))
                lengthDamaged = true;
            hasLength = true;
            length = n;
        }
    }
    // Transfer-Encoding overrides Content-Length (RFC 9112 6.3); without
    // it, lengths that differ or are no number leave the end unknown.
    if (transferCoded)
        hasLength = false;
    else if (lengthDamaged) {
        failWith("the answer gives no valid Content-Length");
        return false;
    }
    if (status < 200) {
        // An interim answer; the real one follows.
        m_stage = Stage::Head;
        return true;
    }
    m_answer = std::move(answer);
    if (m_bodiless || status == 204 || status == 304)
        m_stage = Stage::Done;
    else if (chunked)
        m_stage = Stage::ChunkSize;
    else if (transferCoded) {
        m_untilClose = true;
        m_stage = Stage::Body;
    }
    else if (hasLength) {
        m_remaining = length;
        m_stage = m_remaining == 0 ? Stage::Done : Stage::Body;
    } else {
        m_untilClose = true;
        m_stage = Stage::Body;
    }
    return true;
}

void HttpAnswerReader::keepBody(std::string_view bytes)
{
    const std::size_t room = m_maxBody - std::min(m_maxBody, m_answer.body.size());
    m_answer.body.append(bytes.substr(0, room));
    if (bytes.size() > room) {
        m_answer.bodyCut = true;
        m_stage = Stage::Done;
    }
}

bool HttpAnswerReader::feed(std::string_view bytes)
{
    std::string carried; // holds what follows a head read from m_pending
    // Takes one line (up to '\n') into m_pending; true when it is complete.
    const auto takeLine = [&](std::size_t limit) {
        const std::size_t end = bytes.find('\n');
        m_pending.append(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (m_pending.size() > limit) {
            failWith("the answer has a line too long");
            return false;
        }
        return end != std::string_view::npos;
    };
    while (!bytes.empty() && m_stage != Stage::Done && m_stage != Stage::Failed) {
        switch (m_stage) {
        case Stage::Head: {
            const std::size_t before = m_pending.size();
            m_pending.append(bytes);
            std::size_t end = m_pending.find("\n\r\n", before >= 2 ? before - 2 : 0);
            std::size_t skip = 3;
            const std::size_t bare = m_pending.find("\n\n", before >= 1 ? before - 1 : 0);
            if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
                end = bare;
                skip = 2;
            }
            if (end == std::string::npos) {
                if (m_pending.size() > MaxHead)
                    failWith("the answer's head is larger than 64 kB");
                bytes = {};
                break;
            }
            carried = m_pending.substr(end + skip);
            const std::string head = m_pending.substr(0, end);
            m_pending.clear();
            bytes = carried;
            parseHead(head);
            break;
        }
        case Stage::Body: {
            if (m_untilClose) {
                keepBody(bytes);
                bytes = {};
                break;
            }
            const std::size_t take = std::min(m_remaining, bytes.size());
            keepBody(bytes.substr(0, take));
            bytes.remove_prefix(take);
            m_remaining -= take;
            if (m_remaining == 0 && m_stage == Stage::Body)
                m_stage = Stage::Done;
            break;
        }
        case Stage::ChunkSize: {
            if (!takeLine(MaxChunkLine))
                break;
            const std::string_view line = trimmed(std::string_view(m_pending).substr(0, m_pending.find(';')));
            std::size_t size = 0;
            if (!parseNumber(line, size, 16)) {
                failWith("the answer has a damaged chunk");
                break;
            }
            m_pending.clear();
            m_remaining = size;
            m_stage = size == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            const std::size_t take = std::min(m_remaining, bytes.size());
            keepBody(bytes.substr(0, take));
            bytes.remove_prefix(take);
            m_remaining -= take;
            if (m_remaining == 0 && m_stage == Stage::ChunkData)
                m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd:
        case Stage::Trailer: {
            if (!takeLine(MaxChunkLine))
                break;
            const bool empty = trimmed(m_pending).empty();
            m_pending.clear();
            if (m_stage == Stage::ChunkEnd) {
                if (!empty)
                    failWith("the answer has a damaged chunk");
                else
                    m_stage = Stage::ChunkSize;
            } else if (empty) {
                m_stage = Stage::Done;
            }
            break;
        }
        case Stage::Done:
        case Stage::Failed:
            break;
        }
    }
    return m_stage == Stage::Done;
}

bool HttpAnswerReader::endOfStream()
{
    switch (m_stage) {
    case Stage::Body:
        if (m_untilClose) {
            m_stage = Stage::Done;
            break;
        }
        [[fallthrough]];
    case Stage::ChunkSize:
    case Stage::ChunkData:
    case Stage::ChunkEnd:
        // Less came than the framing promised.
        m_answer.bodyCut = true;
        m_answer.closedEarly = true;
        break;
    case Stage::Trailer:
        // The body is whole; only the trailer lines were cut.
        m_stage = Stage::Done;
        break;
    case Stage::Head:
    case Stage::Done:
    case Stage::Failed:
        break;
    }
    return m_stage == Stage::Done;
}

} // namespace orlavo::indexnow
