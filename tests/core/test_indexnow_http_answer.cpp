/*
 * Checks the HTTP answer reader and the request head builder. HttpAnswerReader takes the bytes of
 * one answer in pieces through feed, which returns true once the answer is complete. When the
 * bytes run out, endOfStream reports whether what came is whole. answer() then gives status,
 * headers, body and flags for a cut body or an early close, and problem() gives a text when the
 * bytes break the framing rules. requestHead builds a request head and returns an empty string
 * when any part could start a line of its own.
 */
#include "core/indexnow/http_answer.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace orlavo::indexnow;

namespace {

// Feeds the bytes in pieces of the given size; true when complete.
bool feedInPieces(HttpAnswerReader& reader, std::string_view bytes, std::size_t piece)
{
    // Stops at the first piece after which the reader is done, so bytes past that point are never
    // fed; the last piece may be shorter.
    bool done = false;
    for (std::size_t i = 0; i < bytes.size() && !done; i += piece)
        done = reader.feed(bytes.substr(i, piece));
    return done;
}

} // namespace

TEST(HttpAnswer, ReadsEachFramingInAnyPieces)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool completeBeforeClose;
        int status;
        std::string body;
    };
    // Each case is read in pieces of 1 and 3 bytes and also whole, so CRLFs and chunk sizes get
    // split across feed calls. A body with neither length nor chunks is whole only at close, and a
    // 204 has no body. A 100 Continue is skipped before the real status, and bare LF line ends are
    // accepted.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello", true, 200, "hello"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nA: b\r\n\r\n", true,
         200, "hello"},
        {"until close", "HTTP/1.0 202 Accepted\r\n\r\nhello", false, 202, "hello"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", true, 204, ""},
        {"interim first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 429 Too Many\r\nRetry-After: 120\r\nContent-Length: 0\r\n\r\n",
         true, 429, ""},
        {"bare line feeds", "HTTP/1.1 403 Forbidden\nContent-Length: 2\n\nno", true, 403, "no"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            HttpAnswerReader reader(1024);
            EXPECT_EQ(feedInPieces(reader, c.bytes, piece), c.completeBeforeClose);
            // endOfStream is true for all of these, including those that feed already found
            // complete.
            EXPECT_TRUE(reader.endOfStream());
            EXPECT_EQ(reader.problem(), "");
            EXPECT_EQ(reader.answer().status, c.status);
            EXPECT_EQ(reader.answer().body, c.body);
        }
    }
    HttpAnswerReader reader(1024);
    // The header name is matched whatever its case, and the value is trimmed of blanks.
    reader.feed("HTTP/1.1 429 Too Many\r\nretry-after:  120 \r\nLocation: /x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.answer().retryAfter, "120");
    EXPECT_EQ(reader.answer().location, "/x");
}

TEST(HttpAnswer, BoundsAndDamage)
{
    // A body over the bound is cut and said to be cut.
    HttpAnswerReader big(4);
    // With a bound of 4 the 10-byte body still completes, but only its first 4 bytes are kept.
    EXPECT_TRUE(big.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"));
    EXPECT_EQ(big.answer().body, "0123");
    EXPECT_TRUE(big.answer().bodyCut);

    // Nothing at all, or not HTTP.
    HttpAnswerReader nothing(1024);
    // A reader that got nothing has neither a whole answer nor a head.
    EXPECT_FALSE(nothing.endOfStream());
    EXPECT_FALSE(nothing.headRead());
    // These are: a status line that is not HTTP, a four-digit status, a length that is no number,
    // and a chunk size that is not hex.
    for (const std::string bad : {"SSH-2.0-OpenSSH\r\n\r\n", "HTTP/1.1 2000 OK\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n",
                                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}) {
        SCOPED_TRACE(bad);
        HttpAnswerReader reader(1024);
        reader.feed(bad);
        EXPECT_NE(reader.problem(), "");
        EXPECT_FALSE(reader.complete());
    }
    // An endless head is refused, not kept.
    HttpAnswerReader endless(1024);
    endless.feed("HTTP/1.1 200 OK\r\n");
    // Up to 100 lines of about a kilobyte each are fed, stopping as soon as the reader complains;
    // the head must be refused within that.
    for (int i = 0; i < 100 && endless.problem().empty(); ++i)
        endless.feed("X-Long: " + std::string(1000, 'a') + "\r\n");
    EXPECT_NE(endless.problem(), "");
}

// How each framing is read, by the rules of RFC 9110 and 9112.
TEST(HttpAnswer, FramingByTheRules)
{
    // Complete means whole at close with no problem. Cut means the head was read but the
    // connection closed before the framing ended. Damaged means a problem was found.
    enum class Ends { Complete, Cut, Damaged };
    struct Case
    {
        const char* name;
        std::string bytes; // all that came before the connection closed
        Ends ends;
        std::string body;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // Lengths must agree and be plain digits, and no blank or tab may come before a header's
    // colon. Transfer-Encoding with chunked last overrides any Content-Length, in either order; if
    // another coding is last, the body runs until close. Chunk sizes are hex (10 is 16, 1a is 26,
    // FFF is 4095), and leading zeros are allowed. Seventeen hex digits exceed 64 bits and count
    // as damage, as does a sign.
    const Case cases[] = {
        {"shorter than its length", ok + "Content-Length: 10\r\n\r\n0123", Ends::Cut, "0123"},
        {"length, nothing of the body", ok + "Content-Length: 3\r\n\r\n", Ends::Cut, ""},
        {"chunks, closed within one", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", Ends::Cut, "hel"},
        {"chunks, no last chunk", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n", Ends::Cut, "hi"},
        {"two lengths that differ", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", Ends::Damaged, ""},
        {"two lengths that agree", ok + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nab", Ends::Complete, "ab"},
        {"blank before the colon", ok + "Content-Length : 2\r\n\r\nab", Ends::Damaged, ""},
        {"tab before the colon", ok + "Content-Type\t: text/plain\r\nContent-Length: 2\r\n\r\nab", Ends::Damaged, ""},
        {"length that is no number", ok + "Content-Length: +2\r\n\r\nab", Ends::Damaged, ""},
        {"chunked wins over a length", ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         Ends::Complete, "abc"},
        {"chunked wins over a later length", ok + "Transfer-Encoding: chunked\r\nContent-Length: 99\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         Ends::Complete, "abc"},
        {"chunked wins over lengths that differ",
         ok + "Content-Length: 1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n\r\n", Ends::Complete,
         "a"},
        {"another coding last: read until close", ok + "Transfer-Encoding: chunked, x-other\r\nContent-Length: 1\r\n\r\nabc",
         Ends::Complete, "abc"},
        {"chunk size 10", ok + "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n0\r\n\r\n", Ends::Complete,
         "0123456789abcdef"},
        {"chunk size 1a", ok + "Transfer-Encoding: chunked\r\n\r\n1a\r\n" + std::string(26, 'z') + "\r\n0\r\n\r\n",
         Ends::Complete, std::string(26, 'z')},
        {"chunk size FFF", ok + "Transfer-Encoding: chunked\r\n\r\nFFF\r\n" + std::string(4095, 'q') + "\r\n0\r\n\r\n",
         Ends::Complete, std::string(4095, 'q')},
        {"chunk size 0010", ok + "Transfer-Encoding: chunked\r\n\r\n0010\r\n0123456789abcdef\r\n0\r\n\r\n", Ends::Complete,
         "0123456789abcdef"},
        {"chunk size past any size", ok + "Transfer-Encoding: chunked\r\n\r\n1FFFFFFFFFFFFFFFF\r\nx", Ends::Damaged, ""},
        {"chunk size with a sign", ok + "Transfer-Encoding: chunked\r\n\r\n-1\r\nx", Ends::Damaged, ""},
        {"folded line joins the one before", ok + "X-Robots-Tag: noindex,\r\n  nofollow\r\nContent-Length: 0\r\n\r\n",
         Ends::Complete, ""},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            // Pieces of 1 and 7 bytes split lines at many places, and the 64 KiB bound leaves room
            // for the 4095-byte chunk.
            HttpAnswerReader reader(1 << 16);
            feedInPieces(reader, c.bytes, piece);
            const bool whole = reader.endOfStream();
            switch (c.ends) {
            case Ends::Complete:
                EXPECT_TRUE(whole);
                EXPECT_EQ(reader.problem(), "");
                EXPECT_FALSE(reader.answer().bodyCut);
                EXPECT_EQ(reader.answer().body, c.body);
                break;
            case Ends::Cut:
                EXPECT_FALSE(whole);
                EXPECT_EQ(reader.problem(), "");
                EXPECT_TRUE(reader.headRead());
                EXPECT_TRUE(reader.answer().bodyCut);
                EXPECT_TRUE(reader.answer().closedEarly);
                EXPECT_EQ(reader.answer().body, c.body);
                break;
            case Ends::Damaged:
                EXPECT_FALSE(whole);
                EXPECT_NE(reader.problem(), "");
                break;
            }
        }
    }
    HttpAnswerReader folded(64);
    folded.feed(ok + "X-Robots-Tag: noindex,\r\n\t nofollow\r\nContent-Length: 0\r\n\r\n");
    // A folded line joins the one before, with its leading tab and blank turned into one space.
    EXPECT_EQ(headerValues(folded.answer().headers, "X-Robots-Tag"), std::vector<std::string>{"noindex, nofollow"});
    HttpAnswerReader foldedFirst(64);
    // A folded line with no header line before it is damage.
    foldedFirst.feed(ok + " X-Sneaky: 1\r\nContent-Length: 0\r\n\r\n");
    EXPECT_NE(foldedFirst.problem(), "");
}

TEST(HttpAnswer, KeepsEveryHeaderLineApartInOrder)
{
    HttpAnswerReader reader(1024);
    // Headers are kept as name and value pairs, in order and with their spelling, and duplicates
    // stay apart. A value is split off at the first colon only, so it keeps any colon of its own.
    // Headers of the interim answer are dropped.
    reader.feed("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                "HTTP/1.1 200 OK\r\nX-Robots-Tag: bingbot: noindex\r\nLink: <a>; rel=x\r\n"
                "x-robots-tag:  noindex \r\nLINK: <b>; rel=y\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(reader.complete());
    const HeaderLines expected = {{"X-Robots-Tag", "bingbot: noindex"}, {"Link", "<a>; rel=x"},
                                  {"x-robots-tag", "noindex"}, {"LINK", "<b>; rel=y"}, {"Content-Length", "0"}};
    EXPECT_EQ(reader.answer().headers, expected);
    EXPECT_EQ(headerValues(reader.answer().headers, "X-Robots-Tag"),
              (std::vector<std::string>{"bingbot: noindex", "noindex"}));
    // headerValues matches names regardless of case.
    EXPECT_EQ(headerValues(reader.answer().headers, "link"), (std::vector<std::string>{"<a>; rel=x", "<b>; rel=y"}));
    EXPECT_TRUE(headerValues(reader.answer().headers, "X-Interim").empty());

    // The answer to HEAD has no body, whatever its Content-Length says.
    HttpAnswerReader head(1024, true);
    // The second constructor argument marks an answer to HEAD, so the answer completes at the end
    // of its head.
    EXPECT_TRUE(head.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"));
    EXPECT_EQ(head.answer().body, "");
}

TEST(HttpAnswer, RequestHeadIsExactAndClosesTheConnection)
{
    // The non-ASCII host goes into the Host line in its ASCII-compatible form with its port, and
    // the blank in the path is percent-encoded.
    const Url url = *checkUrl("https://B\xC3\xBC" "cher.example:8443/index now?x=1").url;
    // The order is request line, Host, caller headers as given, Content-Length, then Connection:
    // close.
    EXPECT_EQ(requestHead("POST", url, {{"User-Agent", "orlavo2000-indexnow"}, {"Content-Type", "application/json"}}, 12),
              "POST /index%20now?x=1 HTTP/1.1\r\nHost: xn--bcher-kva.example:8443\r\n"
              "User-Agent: orlavo2000-indexnow\r\nContent-Type: application/json\r\nContent-Length: 12\r\n"
              "Connection: close\r\n\r\n");
    EXPECT_EQ(url.port, 8443);
    // Without a port, http defaults to 80, and Host then carries no port.
    EXPECT_EQ(checkUrl("http://example.com/").url->port, 80);
    const Url plain = *checkUrl("http://example.com/robots.txt").url;
    // A GET with length 0 has no Content-Length and keeps repeated header names; a POST with
    // length 0 still states it.
    EXPECT_EQ(requestHead("GET", plain, {{"User-Agent", "a"}, {"X-Twice", "1"}, {"X-Twice", "2"}}, 0),
              "GET /robots.txt HTTP/1.1\r\nHost: example.com\r\nUser-Agent: a\r\nX-Twice: 1\r\nX-Twice: 2\r\n"
              "Connection: close\r\n\r\n");
    EXPECT_NE(requestHead("POST", plain, {}, 0).find("Content-Length: 0\r\n"), std::string::npos);

    // Nothing a caller passes may start a line of its own.
    for (const auto& [method, name, value] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"GET", "Authorization", "Bearer x\r\nX-Evil: 1"},
                                                                        {"GET", "A", std::string("x\0y", 3)},
                                                                        {"GET", "Bad Name", "x"},
                                                                        {"GET", "", "x"},
                                                                        {"GET /x HTTP/1.1\r\n", "A", "x"},
                                                                        {"", "A", "x"}}) {
        SCOPED_TRACE(method + "|" + name + "|" + value);
        // Each of these makes the whole head empty: CR LF or NUL in a value, a blank in a name, an
        // empty name, a method that carries its own line, or an empty method.
        EXPECT_EQ(requestHead(method, plain, {{name, value}}, 0), "");
    }
}
