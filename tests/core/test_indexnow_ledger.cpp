/*
 * Checks the IndexNow send ledger and the key file judge. A LedgerRecord holds one request: its
 * time, endpoint, host, status, answer class, retry time and one digest per address, and it
 * round-trips through a tab-separated line. recordSend stores each request with its addresses in
 * the database. LedgerIndex::load then reads back, for the addresses asked for, when each was last
 * received and until when each endpoint must wait. holdBackReason uses the last receipt to decide
 * whether an address goes again, and judgeKeyFile turns a fetched key file into findings.
 */
#include "core/indexnow/key_file_check.h"
#include "core/indexnow/ledger.h"
#include "core/store/database.h"
#include "core/store/schema.h"

#include "temp_folder.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

using namespace orlavo::indexnow;
using namespace std::chrono;

namespace {

// Taken as 07:30 UTC; send and retry times below are set relative to it.
const Seconds Now = sys_days(year{2026} / 12 / 16) + hours(7) + minutes(30);

// The status is 200 for Received and 429 for any other class.
LedgerRecord record(Seconds time, AnswerClass c, std::vector<std::string> urls,
                    std::optional<Seconds> retryAt = std::nullopt)
{
    LedgerRecord r;
    r.time = time;
    r.endpoint = "https://api.indexnow.org/indexnow";
    r.host = "example.com";
    r.urlCount = urls.size();
    r.status = c == AnswerClass::Received ? 200 : 429;
    r.answerClass = c;
    r.retryAt = retryAt;
    for (const std::string& u : urls)
        r.urlDigests.push_back(urlDigest(u));
    return r;
}

// Records each request with its addresses, as a send does.
void recordAll(orlavo::store::Database& db, const std::vector<std::pair<LedgerRecord, std::vector<std::string>>>& sends)
{
    for (const auto& [r, urls] : sends)
        recordSend(db, r, urls);
}

// Pairs a record with the addresses it was built from, the two arguments recordSend takes.
std::pair<LedgerRecord, std::vector<std::string>> sent(Seconds time, AnswerClass c, std::vector<std::string> urls,
                                                       std::optional<Seconds> retryAt = std::nullopt)
{
    return {record(time, c, urls, retryAt), urls};
}

} // namespace

TEST(IndexNowLedger, LineRoundTripsAndDamagedLinesAreRefused)
{
    const LedgerRecord r = record(Now, AnswerClass::TooManyRequests, {"https://example.com/a", "https://example.com/b"},
                                  Now + minutes(2));
    // Fields in order: tag, UTC time, endpoint, host, address count, status, class name, retry
    // time, then the digests.
    const std::string line = formatLedgerLine(r);
    EXPECT_TRUE(line.starts_with("indexnow1\t2026-12-16T07:30:00Z\thttps://api.indexnow.org/indexnow\t"
                                 "example.com\t2\t429\ttoo-many-requests\t2026-12-16T07:32:00Z\t"))
        << line;
    const auto back = parseLedgerLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->time, r.time);
    EXPECT_EQ(back->endpoint, r.endpoint);
    EXPECT_EQ(back->host, r.host);
    EXPECT_EQ(back->status, 429);
    EXPECT_EQ(back->answerClass, AnswerClass::TooManyRequests);
    EXPECT_EQ(back->retryAt, r.retryAt);
    EXPECT_EQ(back->urlDigests, r.urlDigests);
    // A trailing CR, as left by CRLF line ends, is accepted.
    EXPECT_TRUE(parseLedgerLine(line + "\r"));

    LedgerRecord tabbed = r;
    tabbed.host = "exa\tmple\n.com";
    // Tab and newline in a field become ? so the line keeps its field count.
    EXPECT_EQ(parseLedgerLine(formatLedgerLine(tabbed))->host, "exa?mple?.com");

    // Refused: empty text, the tag alone, a last digest one hex digit short, text appended after
    // the digests, a wrong tag, and the 20-character time after the tag replaced by a word.
    const std::string damaged[] = {
        "", "indexnow1", line.substr(0, line.size() - 1), line + ",00",
        "indexnow2" + line.substr(9), line.substr(0, 10) + "yesterday" + line.substr(30),
    };
    for (const std::string& d : damaged)
        EXPECT_FALSE(parseLedgerLine(d)) << d;
}

TEST(IndexNowLedger, DatabaseKeepsLastReceivedAndWaitsPerEndpoint)
{
    TempFolder folder;
    orlavo::store::Database db(folder / "orlavo.db");
    const std::vector<std::string_view> urls{"https://example.com/a", "https://example.com/b", "https://example.com/c"};
    LedgerIndex empty;
    // With nothing stored there is no receipt and no wait.
    empty.load(db, urls);
    EXPECT_FALSE(empty.lastReceived("https://example.com/a"));
    EXPECT_FALSE(empty.waitUntil("https://api.indexnow.org/indexnow", Now));

    LedgerRecord bing = record(Now - minutes(2), AnswerClass::ServerError, {"https://example.com/d"}, Now + minutes(7));
    bing.endpoint = "https://www.bing.com/indexnow";
    // Address a is received two hours ago and again five minutes ago, and b is only refused.
    // Address c is only asked to wait, until Now+3min and until Now+1min, and d goes to a second
    // endpoint with a server error.
    recordAll(db, {sent(Now - hours(2), AnswerClass::Received, {"https://example.com/a"}),
                   sent(Now - minutes(5), AnswerClass::Received, {"https://example.com/a", "https://example.com/a"}),
                   sent(Now - minutes(1), AnswerClass::KeyNotValid, {"https://example.com/b"}),
                   sent(Now - minutes(1), AnswerClass::TooManyRequests, {"https://example.com/c"}, Now + minutes(3)),
                   sent(Now - minutes(4), AnswerClass::TooManyRequests, {"https://example.com/c"}, Now + minutes(1)),
                   {bing, {"https://example.com/d"}}});

    LedgerIndex ledger;
    ledger.load(db, urls);
    // The later of a's two receipts counts.
    EXPECT_EQ(ledger.lastReceived("https://example.com/a"), Now - minutes(5));
    // Refusals and requests to wait are not receipts.
    EXPECT_FALSE(ledger.lastReceived("https://example.com/b"));
    EXPECT_FALSE(ledger.lastReceived("https://example.com/c"));
    // The latest time asked for holds, whichever request asked it.
    EXPECT_EQ(ledger.waitUntil("https://api.indexnow.org/indexnow", Now), Now + minutes(3));
    // The cause is the class of the request whose retry time won.
    EXPECT_EQ(ledger.waitCause("https://api.indexnow.org/indexnow"), AnswerClass::TooManyRequests);
    // At the retry time itself the wait is over.
    EXPECT_FALSE(ledger.waitUntil("https://api.indexnow.org/indexnow", Now + minutes(3)));
    EXPECT_EQ(ledger.waitUntil("https://www.bing.com/indexnow", Now), Now + minutes(7));
    EXPECT_EQ(ledger.waitCause("https://www.bing.com/indexnow"), AnswerClass::ServerError);
    // An endpoint never sent to has no wait.
    EXPECT_FALSE(ledger.waitUntil("https://yandex.com/indexnow", Now));

    // Every address sent is a page of its site, under its normalised form.
    SQLite::Statement pages(db.sql(), "SELECT p.address, s.host, s.port, count(a.send_id) FROM pages p"
                                      " JOIN sites s ON s.id = p.site_id"
                                      " LEFT JOIN indexnow_send_addresses a ON a.page_id = p.id"
                                      " GROUP BY p.id ORDER BY p.address");
    // Address a counts twice, not three times: it went once alone and twice within one request,
    // which stores it once. The https default port 443 is filled in for the site.
    std::vector<std::string> seen;
    while (pages.executeStep())
        seen.push_back(pages.getColumn(0).getString() + " " + pages.getColumn(1).getString() + ":"
                       + std::to_string(pages.getColumn(2).getInt()) + " x" + std::to_string(pages.getColumn(3).getInt()));
    EXPECT_EQ(seen, (std::vector<std::string>{"https://example.com/a example.com:443 x2",
                                              "https://example.com/b example.com:443 x1",
                                              "https://example.com/c example.com:443 x2",
                                              "https://example.com/d example.com:443 x1"}));
}

TEST(IndexNowLedger, ReceiptsOfAnEarlierSchemaStillHoldBack)
{
    TempFolder folder;
    {
        // The database is created with only the first schema step and filled in that schema's
        // shape, with addresses keyed by digest. The block closes it before it is reopened with
        // every step.
        orlavo::store::Database first(folder / "orlavo.db", orlavo::store::schemaSteps().first(1));
        first.sql().exec("INSERT INTO indexnow_sends (id, sent_at, endpoint, host, url_count, status, answer_class,"
                         " received) VALUES (1, " + std::to_string((Now - minutes(8)).time_since_epoch().count())
                         + ", 'e', 'example.com', 1, 200, 'received', 1), (2, "
                         + std::to_string((Now - minutes(2)).time_since_epoch().count())
                         + ", 'e', 'example.com', 1, 403, 'key-not-valid', 0)");
        // Digests are written as signed 64-bit numbers, the integer form SQLite stores.
        first.sql().exec("INSERT INTO indexnow_send_addresses (digest, send_id) VALUES ("
                         + std::to_string(static_cast<std::int64_t>(urlDigest("https://example.com/a"))) + ", 1), ("
                         + std::to_string(static_cast<std::int64_t>(urlDigest("https://example.com/a"))) + ", 2)");
    }
    orlavo::store::Database db(folder / "orlavo.db");
    LedgerIndex ledger;
    ledger.load(db, {"https://example.com/a"});
    // The receipt from eight minutes ago still counts after the upgrade, and the later refusal,
    // with received 0, does not replace it.
    EXPECT_EQ(ledger.lastReceived("https://example.com/a"), Now - minutes(8));
}

TEST(IndexNowLedger, DigestIsPinnedSoOldLedgersStillMatch)
{
    // A change of the digest would make every ledger written before it forget its addresses.
    EXPECT_EQ(urlDigest(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(urlDigest("https://example.com/"), 0x0c8b41cfdcb3c914ULL);
    const std::string line = formatLedgerLine(record(Now, AnswerClass::Received, {"https://example.com/"}));
    // The line carries each digest as 16 lowercase hex digits, matching the pinned value.
    EXPECT_TRUE(line.ends_with("\t0c8b41cfdcb3c914")) << line;
}

TEST(IndexNowLedger, CooldownAndOnlyChangedFromTheDatabase)
{
    TempFolder folder;
    orlavo::store::Database db(folder / "orlavo.db");
    // recent was received 9 minutes ago and old 5 hours ago. KeyPending counts as received for
    // ten, exactly 10 minutes ago, and for nearly-ten, one second less.
    recordAll(db, {sent(Now - minutes(9), AnswerClass::Received, {"https://example.com/recent"}),
                   sent(Now - hours(5), AnswerClass::Received, {"https://example.com/old"}),
                   sent(Now - minutes(10), AnswerClass::KeyPending, {"https://example.com/ten"}),
                   sent(Now - minutes(10) + seconds(1), AnswerClass::KeyPending, {"https://example.com/nearly-ten"}),
                   // Refused after it was received: the receipt still holds it back.
                   sent(Now - minutes(1), AnswerClass::KeyNotValid, {"https://example.com/recent"})});
    LedgerIndex ledger;
    ledger.load(db, {"https://example.com/new", "https://example.com/recent", "https://example.com/old",
                     "https://example.com/ten", "https://example.com/nearly-ten"});
    struct Case
    {
        const char* url;
        std::optional<Seconds> lastmod;
        bool insist, onlyChanged;
        const char* reasonHas; // empty: sent
    };
    // insist skips the 10-minute wait but not the unchanged check: recent's lastmod an hour ago
    // predates its receipt 9 minutes ago. With onlyChanged, an address never received, or one with
    // no lastmod, is sent; one whose lastmod is at or before its receipt is held. The last
    // argument is the hint put into the reason, which is where --insist comes from.
    const Case cases[] = {
        {"https://example.com/new", std::nullopt, false, true, ""},
        {"https://example.com/recent", std::nullopt, false, false, "10 minutes"},
        {"https://example.com/recent", std::nullopt, true, false, ""},
        {"https://example.com/old", std::nullopt, false, false, ""},
        {"https://example.com/old", std::nullopt, false, true, ""},
        {"https://example.com/old", Now - hours(6), false, true, "unchanged"},
        {"https://example.com/old", Now - hours(6), false, false, ""},
        {"https://example.com/old", Now - hours(1), false, true, ""},
        {"https://example.com/recent", Now - hours(1), true, true, "unchanged"},
        // Exactly 10 minutes after a receipt the address may go again.
        {"https://example.com/ten", std::nullopt, false, false, ""},
        {"https://example.com/nearly-ten", std::nullopt, false, false, "--insist"},
        // A sitemap date equal to the receipt means unchanged; a second later, changed.
        {"https://example.com/old", Now - hours(5), false, true, "unchanged"},
        {"https://example.com/old", Now - hours(5) + seconds(1), false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string reason = holdBackReason(ledger.lastReceived(c.url), c.lastmod, Now, c.insist, c.onlyChanged, "use --insist");
        // An empty reasonHas means the address must go, with an empty reason.
        if (*c.reasonHas == '\0')
            EXPECT_EQ(reason, "");
        else
            EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    }
}

TEST(IndexNowKeyFile, Verdicts)
{
    const std::string key = "abcdefgh12345678";
    const std::string at = "https://example.com/abcdefgh12345678.txt";
    // Builds a fetched key file with a status, a Content-Type and a body, and no network fault.
    const auto fetched = [](int status, std::string type, std::string body) {
        FetchedKeyFile f;
        f.status = status;
        f.contentType = std::move(type);
        f.body = std::move(body);
        return f;
    };
    FetchedKeyFile redirect = fetched(301, "", "");
    redirect.location = "https://www.example.com/abcdefgh12345678.txt";
    FetchedKeyFile noHost;
    noHost.fault = NetworkFault::HostNotFound;
    FetchedKeyFile certificate;
    certificate.fault = NetworkFault::Certificate;
    certificate.faultText = "self-signed";
    FetchedKeyFile cut = fetched(200, "text/plain", key);
    cut.bodyCut = true;

    struct Case
    {
        const char* name;
        FetchedKeyFile f;
        bool usable;
        const char* firstHas; // empty: no findings
    };
    // A missing type, a trailing line break, surrounding blanks or octet-stream leave the file
    // usable but add a finding. HTML is found either by type or by a body starting with markup. A
    // redirect names its target host, and a wrong key shows what was found. A cut body or a
    // network fault makes the file unusable.
    const Case cases[] = {
        {"good", fetched(200, "text/plain; charset=utf-8", key), true, ""},
        {"no type", fetched(200, "", key), true, ""},
        {"not found", fetched(404, "text/html", "<html>"), false, "not found"},
        {"redirected", redirect, false, "www.example.com"},
        {"forbidden", fetched(403, "", ""), false, "403"},
        {"html", fetched(200, "text/html", "<!DOCTYPE html><p>hi"), false, "HTML"},
        {"html as text", fetched(200, "text/plain", "<html><body>"), false, "HTML"},
        {"wrong key", fetched(200, "text/plain", "someotherkey"), false, "someotherkey"},
        {"empty", fetched(200, "text/plain", ""), false, "empty"},
        {"bom", fetched(200, "text/plain", "\xEF\xBB\xBF" + key), false, "byte-order mark"},
        {"line break", fetched(200, "text/plain", key + "\r\n"), true, "line break"},
        {"blanks", fetched(200, "text/plain", "  " + key + " "), true, "blanks"},
        {"octet", fetched(200, "application/octet-stream", key), true, "octet-stream"},
        {"long", cut, false, "longer"},
        {"host not found", noHost, false, "Host not found"},
        {"certificate", certificate, false, "self-signed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // judgeKeyFile gets the expected key and the address the file was fetched from.
        const KeyFileVerdict v = judgeKeyFile(c.f, key, at);
        EXPECT_EQ(v.usable(), c.usable);
        if (*c.firstHas == '\0') {
            EXPECT_TRUE(v.findings.empty()) << v.summary();
        } else {
            ASSERT_FALSE(v.findings.empty());
            // The expected text is looked for in summary(), which must therefore carry the
            // findings.
            EXPECT_NE(v.summary().find(c.firstHas), std::string::npos) << v.summary();
        }
    }
}
