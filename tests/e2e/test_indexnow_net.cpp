// The network layer's rules, each against a loopback server: what it
// contacts, how much it reads, where it follows, when it stops, and that a
// POST goes out once.

#include "core/indexnow/key.h"
#include "core/indexnow/ledger.h"
#include "core/store/database.h"
#include "net/http_client.h"
#include "net/indexnow_service.h"
#include "net/one_shot_request.h"
#include "tests/e2e/indexnow_server.h"
#include "tests/e2e/raw_endpoint.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace orlavo;
using orlavo::test::IndexNowServer;
using orlavo::test::RawEndpoint;

namespace {

// The key every send in this file carries, and the body served at "/<Key>.txt" wherever a key file
// has to be found and match.
const std::string Key = "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3y00";

// Runs the client call and waits for its answer; also tells whether the
// answer came only after the call returned.
template <typename Call>
net::HttpResult await(Call call, bool* later = nullptr)
{
    // Set only by the callback; the poll below watches it, and if no answer comes within 20 s
    // qFatal ends the whole run instead of one failed check.
    std::optional<net::HttpResult> result;
    // Becomes true only after call() has returned, so a callback invoked inside call() records
    // false into answeredAfterReturn.
    bool returned = false;
    bool answeredAfterReturn = false;
    call([&](const net::HttpResult& r) {
        result = r;
        answeredAfterReturn = returned;
    });
    // This must come after call() and before the wait. The wait is what delivers queued answers,
    // so any answer seen from here on arrived later.
    returned = true;
    // qWaitFor keeps the event loop running, which the client needs to deliver its answer at all.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        qFatal("no answer");
    if (later)
        *later = answeredAfterReturn;
    // Reached only with a value present, since a missing answer has already aborted above.
    return *result;
}

// A service with its own database, the addresses' key files in place.
struct Sending
{
    // Declared first so it is built before file and database take its path. Members are destroyed
    // in reverse order, so the database closes before the folder is removed.
    QTemporaryDir dir;
    // Each Sending gets its own database file, so ledgers and send rows from one case never show
    // up in another.
    std::filesystem::path file = dir.filePath(QStringLiteral("orlavo.db")).toStdString();
    store::Database database{file};
    net::IndexNowService service{database};
    // One entry per requestDone, including batches that were held back and never sent.
    std::vector<net::RequestResult> rows;

    Sending()
    {
        // Using the service as context ties the connection's lifetime to the service.
        QObject::connect(&service, &net::IndexNowService::requestDone, &service,
                         [this](const net::RequestResult& r) { rows.push_back(r); });
    }

    void send(const std::string& endpoint, indexnow::Plan plan)
    {
        // The spy exists before send() starts, so a sendFinished emitted early is still counted.
        QSignalSpy finished(&service, &net::IndexNowService::sendFinished);
        // The option fields are positional: the key is Key, and the rest are the same for every
        // case that uses this helper.
        service.send(endpoint, std::move(plan), {Key, "", false, false, "insist", false, ""});
        QVERIFY(finished.wait(20000));
        // Sorted by batch so that rows[i] is the i-th batch of the plan, whatever order the
        // signals came in.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.batch < b.batch; });
    }

    // Reads back, from this Sending's own database, what the ledger holds for the given addresses.
    indexnow::LedgerIndex ledger(const std::vector<std::string_view>& urls)
    {
        indexnow::LedgerIndex index;
        index.load(database, urls);
        return index;
    }
};

std::string hostOf(const std::string& name, int port) { return name + ":" + std::to_string(port); }

} // namespace

class TestIndexNowNet : public QObject
{
    Q_OBJECT
private slots:
    void plainHttpIsRefusedUnsentOnlyForTheEndpoint()
    {
        // The endpoint carries the key: https only, http only on loopback,
        // refused before any name lookup or connection.
        net::HttpClient client;
        // Reused by both awaits below, and each call overwrites it.
        bool later = false;
        // The address is from a documentation range, so nothing real is reached even if the
        // refusal did not happen.
        const net::HttpResult refused = await(
            [&](auto done) { client.postJson("http://192.0.2.1/indexnow", "{}", 100, done); }, &later);
        // The refusal must still come back after postJson returns, as a network answer would.
        QVERIFY(later);
        // Status 0 means no HTTP answer was received.
        QCOMPARE(refused.status, 0);
        QVERIFY2(refused.faultText.contains(QStringLiteral("\"http://192.0.2.1/indexnow\" is not an https address")),
                 qPrintable(refused.faultText));

        // Public files come over http from any host; only the form of the address is checked.
        QVERIFY(net::fetchProblem(QUrl(QStringLiteral("http://www.example.com/sitemap.xml"))).isEmpty());
        // A non-ASCII host passes the form check.
        QVERIFY(net::fetchProblem(QUrl(QStringLiteral("https://b\u00FCcher.example/sitemap.xml"))).isEmpty());
        // Only the scheme differs from the accepted cases above, and ftp is rejected.
        QVERIFY(!net::fetchProblem(QUrl(QStringLiteral("ftp://example.com/sitemap.xml"))).isEmpty());
        // The same ftp address given to get() fails without a status, again only after the call
        // returns.
        const net::HttpResult badScheme = await(
            [&](auto done) { client.get(QUrl(QStringLiteral("ftp://example.com/s.xml")), 100, net::HttpClient::Redirects::Follow, done); },
            &later);
        QVERIFY(later);
        QCOMPARE(badScheme.status, 0);

        // Plain http to the IPv6 loopback, for files and the endpoint alike.
        IndexNowServer six("::1");
        six.setFile("/s.xml", {"https://example.com/a\n", "text/plain", 200, {}});
        const std::string origin = six.origin();
        // The origin puts the IPv6 host in brackets, as URLs require.
        QVERIFY(origin.starts_with("http://[::1]:"));
        const net::HttpResult file = await([&](auto done) {
            client.get(QUrl(QString::fromStdString(origin + "/s.xml")), 100, net::HttpClient::Redirects::Report, done);
        });
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, QByteArray("https://example.com/a\n"));
        const net::HttpResult posted = await([&](auto done) { client.postJson(six.endpoint(), "{}", 100, done); });
        QCOMPARE(posted.status, 200);
        // Exactly one POST reached the IPv6 server, so the endpoint call really went over the
        // network.
        QCOMPARE(six.posts().size(), std::size_t{1});
    }

    void answersOverTheirBoundAreCutAndReported()
    {
        IndexNowServer server;
        // 5000 bytes against a bound of 1000: the body is kept to exactly 1000 and flagged as cut.
        server.setFile("/big.xml", {std::string(5000, 'x'), "application/xml", 200, {}});
        // The key followed by 10000 spaces. Reading it is still cut at some bound, and the verdict
        // says the file is too long to be a key.
        server.setFile("/" + Key + ".txt", {Key + std::string(10000, ' '), "text/plain", 200, {}});
        // A 5000-byte answer to a POST with a bound of 100 comes back as 100 bytes with bodyCut
        // set.
        server.setAnswer({200, {}, std::string(5000, 'y')});
        net::HttpClient client;
        const net::HttpResult sitemap = await([&](auto done) {
            client.get(QUrl(QString::fromStdString(server.origin() + "/big.xml")), 1000, net::HttpClient::Redirects::Follow, done);
        });
        QCOMPARE(sitemap.status, 200);
        QVERIFY(sitemap.bodyCut);
        QCOMPARE(sitemap.body.size(), 1000);
        const net::HttpResult answer = await([&](auto done) { client.postJson(server.endpoint(), "{}", 100, done); });
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.bodyCut);
        QCOMPARE(answer.body.size(), 100);

        // An in-memory database is enough here, since nothing is read back from it.
        store::Database database(store::Database::InMemory{"memory"});
        net::IndexNowService service(database);
        QSignalSpy checked(&service, &net::IndexNowService::keyFileChecked);
        service.checkKeyFile(QString::fromStdString(server.origin() + "/" + Key + ".txt"), Key);
        QVERIFY(checked.wait(20000));
        // The verdict is the signal's second argument.
        const auto verdict = checked.at(0).at(1).value<indexnow::KeyFileVerdict>();
        QVERIFY(!verdict.usable());
        QVERIFY2(QString::fromStdString(verdict.summary()).contains(QStringLiteral("far longer than a key")),
                 verdict.summary().c_str());
    }

    void sitemapRedirectsAreFollowedToPublicAddressesOnly()
    {
        IndexNowServer server;
        // The same server under the name "localhost", so the redirect changes host yet is still
        // answered.
        const std::string other = "http://localhost:" + std::to_string(server.port());
        // A 301 to an absolute http address on the other host name.
        server.setFile("/old.xml", {"", "text/plain", 301, {{"Location", other + "/new.txt"}}});
        server.setFile("/new.txt", {"https://example.com/a\nhttps://example.com/b\n", "text/plain", 200, {}});
        // A 302 whose target uses a scheme that is not fetched.
        server.setFile("/away.xml", {"", "text/plain", 302, {{"Location", "ftp://127.0.0.1/s.xml"}}});
        store::Database database(store::Database::InMemory{"memory"});
        net::IndexNowService service(database);
        QSignalSpy loaded(&service, &net::IndexNowService::sitemapLoaded);

        service.loadSitemap(QString::fromStdString(server.origin() + "/old.xml"));
        QVERIFY(loaded.wait(20000));
        auto source = loaded.at(0).at(0).value<net::UrlSource>();
        QCOMPARE(source.urls.size(), std::size_t{2});
        // The redirect target was fetched once, so it was neither skipped nor fetched twice.
        QCOMPARE(server.fetches("/new.txt"), 1);
        // The read record names the first address, where it was redirected, the form detected and
        // the count.
        QCOMPARE(source.readForms, QStringList{QString::fromStdString(
            "Read " + server.origin() + "/old.xml (redirected to " + other + "/new.txt) as text sitemap: 2 addresses.")});

        service.loadSitemap(QString::fromStdString(server.origin() + "/away.xml"));
        QVERIFY(loaded.wait(20000));
        // The second emission; index 0 still holds the first load.
        source = loaded.at(1).at(0).value<net::UrlSource>();
        const QStringList problems = loaded.at(1).at(1).toStringList();
        QVERIFY(source.urls.empty());
        QCOMPARE(problems.size(), 1);
        // The sitemap yields no addresses, and the problem names the redirect target that was
        // refused.
        QVERIFY2(problems[0].contains(QStringLiteral("to ftp://127.0.0.1/s.xml, which is not fetched")), qPrintable(problems[0]));
    }

    void tryLaterHoldsBackTheRestRefusalOnlyThatHost()
    {
        IndexNowServer server;
        server.setFile("/" + Key + ".txt", {Key, "text/plain", 200, {}});
        // Both host names point at one server port. They count as two hosts, but every POST lands
        // on the same server.
        const std::string numeric = hostOf("127.0.0.1", server.port());
        const std::string named = hostOf("localhost", server.port());
        // A fresh plan is built for each send, because send() takes it by value and moves it.
        const auto plan = [&] {
            indexnow::Plan p;
            p.batches = {{numeric, {"http://" + numeric + "/a"}},
                         {named, {"http://" + named + "/b"}},
                         {numeric, {"http://" + numeric + "/c"}}};
            return p;
        };

        // A 503 on the first batch holds back both later batches, including the one for the other
        // host.
        server.setAnswer({503, {}, ""});
        Sending later;
        later.send(server.endpoint(), plan());
        // The server's POST count covers every Sending in this case, so later checks add to it.
        QCOMPARE(server.posts().size(), std::size_t{1});
        QCOMPARE(later.rows.size(), std::size_t{3});
        QVERIFY(later.rows[0].sent);
        // Rows 1 and 2 are the held-back batches.
        for (std::size_t i : {1, 2}) {
            QVERIFY(!later.rows[i].sent);
            QCOMPARE(later.rows[i].verdict.outcome, indexnow::Outcome::TryLater);
            // A 5xx without Retry-After is no request to wait.
            QVERIFY2(!QString::fromStdString(later.rows[i].verdict.meaning).contains(QStringLiteral("asked to wait")),
                     later.rows[i].verdict.meaning.c_str());
        }

        // After 403 only host "numeric" is stopped: the total goes from 1 to 3 (named's batch and
        // numeric's first). The second numeric batch is marked Refused without being sent.
        server.setAnswer({403, {}, ""});
        Sending refused;
        refused.send(server.endpoint(), plan());
        QCOMPARE(server.posts().size(), std::size_t{3});
        QCOMPARE(refused.rows.size(), std::size_t{3});
        QVERIFY(refused.rows[0].sent);
        QCOMPARE(refused.rows[0].verdict.outcome, indexnow::Outcome::Refused);
        QVERIFY(refused.rows[1].sent);
        QCOMPARE(refused.rows[1].host, named);
        QVERIFY(!refused.rows[2].sent);
        QCOMPARE(refused.rows[2].verdict.outcome, indexnow::Outcome::Refused);

        // 202 counts as received: the address then cools down.
        server.setAnswer({202, {}, ""});
        Sending accepted;
        // A new Sending has a new database, so the cooldown seen below comes from this send alone.
        accepted.send(server.endpoint(), plan());
        QCOMPARE(accepted.rows[0].verdict.outcome, indexnow::Outcome::Received);
        // The ledger records when the address was received, which is what makes it cool down.
        QVERIFY(accepted.ledger({"http://" + numeric + "/a"}).lastReceived("http://" + numeric + "/a"));
    }

    void aDroppedConnectionSendsThePostOnceAndIsRecordedOnce()
    {
        IndexNowServer site;
        site.setFile("/" + Key + ".txt", {Key, "text/plain", 200, {}});
        // Takes the request, then drops the connection without answering.
        RawEndpoint dropping(RawEndpoint::Behaviour::Drop);
        const std::string host = hostOf("127.0.0.1", site.port());
        indexnow::Plan plan;
        plan.batches = {{host, {site.origin() + "/a"}}};
        // The key file is served by the site, while the POST goes to the dropping endpoint.
        Sending s;
        s.send(dropping.endpoint(), plan);
        QCOMPARE(s.rows.size(), std::size_t{1});
        QVERIFY(s.rows[0].sent);
        // Counted as sent though no status came back, and the outcome is TryLater, not Refused.
        QCOMPARE(s.rows[0].status, 0);
        QCOMPARE(s.rows[0].verdict.outcome, indexnow::Outcome::TryLater);
        // Waits long enough for a retry to reach the endpoint, so the count below would catch one.
        QTest::qWait(300); // a resend would arrive now
        QCOMPARE(dropping.requests(), 1);
        // One row in indexnow_sends: the drop was recorded once, not once per attempt.
        QCOMPARE(s.database.sql().execAndGet("SELECT count(*) FROM indexnow_sends").getInt(), 1);
    }

    void aGetGoesOutExactlyAndItsHeaderLinesComeBackApart()
    {
        // The header names repeat and Content-Length says 10. With a read bound of 4, the body
        // stops at "0123".
        RawEndpoint server(RawEndpoint::Behaviour::Answer,
                           "HTTP/1.1 200 OK\r\nX-Robots-Tag: bingbot: noindex\r\nX-Robots-Tag: noindex\r\n"
                           "Link: <a>; rel=canonical\r\nLink: <b>; rel=alternate\r\nContent-Length: 10\r\n\r\n0123456789");
        // checkUrl's url is dereferenced unchecked; the endpoint with a query is expected to be a
        // valid address.
        const indexnow::Url url = *indexnow::checkUrl(server.endpoint() + "?q=1").url;
        QObject owner;
        const net::HttpResult r = await([&](auto done) {
            net::OneShotRequest::send("GET", url, {{"User-Agent", "orlavo2000-sitecheck"}, {"Accept", "text/html"}}, {}, 4,
                                      {}, &owner, done);
        });
        // The exact bytes: request target with its query, Host from the authority, the caller's
        // headers in order, then Connection: close and no body.
        QCOMPARE(server.lastRequest(),
                 "GET /indexnow?q=1 HTTP/1.1\r\nHost: " + url.authority
                     + "\r\nUser-Agent: orlavo2000-sitecheck\r\nAccept: text/html\r\nConnection: close\r\n\r\n");
        QCOMPARE(r.fault, indexnow::NetworkFault::None);
        QCOMPARE(r.status, 200);
        // Repeated header lines stay separate values in arrival order and are not joined.
        QCOMPARE(indexnow::headerValues(r.headers, "X-Robots-Tag"), (std::vector<std::string>{"bingbot: noindex", "noindex"}));
        QCOMPARE(indexnow::headerValues(r.headers, "Link").size(), std::size_t{2});
        // The bound ends the body, and that is no fault.
        QCOMPARE(r.body, QByteArray("0123"));
        QVERIFY(r.bodyCut);
        // Reaching the bound is not an early close, even though the server had more to send.
        QVERIFY(!r.closedEarly);

        // A body shorter than its length when the connection closes is cut, not whole.
        RawEndpoint early(RawEndpoint::Behaviour::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123");
        const net::HttpResult cut = await([&](auto done) {
            net::OneShotRequest::send("GET", *indexnow::checkUrl(early.endpoint()).url, {}, {}, 100, {}, &owner, done);
        });
        QCOMPARE(cut.status, 200);
        QCOMPARE(cut.body, QByteArray("0123"));
        QVERIFY(cut.bodyCut);
        QVERIFY(cut.closedEarly);
    }

    void aTricklingAnswerEndsAtTheDeadlineWithWhatCame()
    {
        // One byte every 200 ms never lets the read limit pass.
        RawEndpoint trickle(RawEndpoint::Behaviour::Trickle,
                            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Robots-Tag: noindex\r\n"
                            "Content-Length: 100000\r\n\r\n<meta name=robots content=noindex>");
        net::HttpClient client;
        // With a byte every 200 ms, the 1000 ms middle limit is never reached, so the 1500 ms
        // third limit ends the read.
        client.setTimeLimits({2000, 1000, 1500});
        const net::HttpResult r = await([&](auto done) { client.postJson(trickle.endpoint(), "{}", 1 << 20, done); });
        // The status and headers already received are kept alongside the Timeout fault.
        QCOMPARE(r.fault, indexnow::NetworkFault::Timeout);
        QCOMPARE(r.status, 200);
        QCOMPARE(indexnow::headerValues(r.headers, "X-Robots-Tag"), std::vector<std::string>{"noindex"});
        // Whatever has trickled in by the deadline is kept as the body.
        QVERIFY2(r.body.startsWith("<meta name=robots content=noindex>x"), r.body.constData());
        QVERIFY(r.bodyCut);
        QVERIFY2(r.faultText.contains(QStringLiteral("did not end within")), qPrintable(r.faultText));

        // The same when the answer stops after its head, at the read limit.
        RawEndpoint stall(RawEndpoint::Behaviour::Stall,
                          "HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\nnot here");
        // Here the 500 ms middle limit passes first, because nothing arrives after the head and
        // the first body bytes.
        client.setTimeLimits({2000, 500, 10000});
        const net::HttpResult stalled = await([&](auto done) { client.postJson(stall.endpoint(), "{}", 1000, done); });
        QCOMPARE(stalled.fault, indexnow::NetworkFault::Timeout);
        QCOMPARE(stalled.status, 404);
        QCOMPARE(stalled.body, QByteArray("not here"));
        QVERIFY(stalled.bodyCut);

        // With no head yet the deadline is a plain timeout.
        RawEndpoint silent(RawEndpoint::Behaviour::Silent);
        // The 1000 ms third limit comes before the 5000 ms middle one. With no head, status stays
        // 0.
        client.setTimeLimits({2000, 5000, 1000});
        const net::HttpResult none = await([&](auto done) { client.postJson(silent.endpoint(), "{}", 100, done); });
        QCOMPARE(none.status, 0);
        QCOMPARE(none.fault, indexnow::NetworkFault::Timeout);
    }

    void aSilentEndpointEndsAtTheReadLimit()
    {
        RawEndpoint silent(RawEndpoint::Behaviour::Silent);
        net::HttpClient client;
        // Only two limits are given here.
        client.setTimeLimits({2000, 1000});
        QElapsedTimer clock;
        clock.start();
        const net::HttpResult r = await([&](auto done) { client.postJson(silent.endpoint(), "{}", 100, done); });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.fault, indexnow::NetworkFault::Timeout);
        // Well under the 20 s wait, so the limit ended the request, not the test's own timeout.
        QVERIFY(clock.elapsed() < 10000);
        // One request only: a timeout is not retried.
        QCOMPARE(silent.requests(), 1);
    }
};

// No widgets are used, so a GUI-less application is enough for the event loop.
QTEST_GUILESS_MAIN(TestIndexNowNet)
#include "test_indexnow_net.moc"
