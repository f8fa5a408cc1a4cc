// orlavo-cli bing|yandex|baidu, run in-process against loopback stand-ins
// written from the engines' documentation (the program reaches the engines only).

#include "core/engines/engine_store.h"
#include "core/store/database.h"
#include "core/store/page_state.h"
#include "tests/e2e/raw_endpoint.h"
#include "tests/engines/engines_stand_in.h"
#include "tests/engines/typed_lines.h"
#include "tests/e2e/captured_output.h"
#include "tests/google/fake_secret_store.h"
#include "tools/cli_engines.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <deque>
#include <fstream>
#include <map>

using namespace orlavo;
using namespace std::chrono;
using orlavo::engines::Engine;
using orlavo::test::EnginesStandIn;

namespace {

// The result of one in-process CLI run: its exit status and everything written to its output and
// error streams; says searches both.
struct Run
{
    int status = -1;
    std::string out, err;
    bool says(const std::string& text) const { return out.find(text) != std::string::npos || err.find(text) != std::string::npos; }
};

// 15:00 UTC: 23:00 in Beijing, 18:00 in Moscow.
const engines::Seconds Start = sys_days(2026y / 12 / 17) + hours(15);

} // namespace

// init runs before each test, so each test starts with fresh servers, a fresh database and folder,
// empty secret stores and the clock at Start.
class TestEnginesCli : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_standIn = std::make_unique<EnginesStandIn>();
        // The database is closed before m_dir is replaced, because replacing m_dir removes the old
        // folder that holds its files.
        m_database.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_baidu.reset();
        m_stores.clear();
        m_now = Start;
        m_database = std::make_unique<store::Database>(std::filesystem::path(path("orlavo.db").toStdString()));
        // Writes a project holding only the site URL; tests that need an engine section write it
        // again.
        writeProject("");
    }

    void bingEveryCommand()
    {
        Run r = cli(Engine::Bing, {"quota", project()});
        // With no key kept, quota only tells the user to run setkey first.
        QVERIFY(r.says("run orlavo-cli bing setkey first"));
        // setkey reads the key from the typed lines, not from the arguments, and keeps it in the
        // Bing secret store.
        r = cli(Engine::Bing, {"setkey"}, {EnginesStandIn::BingKey});
        QCOMPARE(r.status, 0);
        QCOMPARE(m_stores[Engine::Bing].secret, QString::fromLatin1(EnginesStandIn::BingKey));

        m_standIn->setBingQuota(10);
        r = cli(Engine::Bing, {"quota", project()});
        QCOMPARE(r.status, 0);
        // The report begins with the daily limit set on the server, followed by the monthly
        // figure.
        QVERIFY2(r.out.find("daily\t10\nmonthly\t300\n") == 0, r.out.c_str());

        r = cli(Engine::Bing, {"submit", project(), "https://example.com/a", "https://example.com/b", "https://other.test/c"});
        // The address on another host is reported and left out, yet the run still exits 0.
        QCOMPARE(r.status, 0); // another site's address is left out, told; the rest goes
        QVERIFY2(r.says("other.test/c: not an address of the site"), r.err.c_str());
        const auto posts = m_standIn->callsTo("/bing/json/SubmitUrlBatch");
        QCOMPARE(posts.size(), std::size_t(1));
        // The batch names the site root and only the two site addresses, in the order given.
        const std::string batch =
            R"({"siteUrl":"https://example.com/","urlList":["https://example.com/a","https://example.com/b"]})";
        QCOMPARE(posts[0].body, batch);
        QVERIFY(posts[0].contentType.find("application/json") == 0);
        QVERIFY2(r.says("2 taken by Bing; 8 left today"), r.err.c_str());
        // A quota of 10 minus 2 taken leaves 8; the database counts 2 used today for the site.
        QCOMPARE(engines::quotaToday(*m_database, Engine::Bing, EnginesStandIn::Site, m_now).used, 2);

        // Five minutes on, the same pages are held back: nothing sent, nothing wrong.
        m_now += minutes(5);
        r = cli(Engine::Bing, {"submit", project(), "https://example.com/a"});
        QCOMPARE(r.status, 0);
        // Page a was taken five minutes earlier, so it is held back: exit 0 and no second post.
        QVERIFY(r.says("every address is held back"));
        QCOMPARE(m_standIn->callsTo("/bing/json/SubmitUrlBatch").size(), std::size_t(1));

        r = cli(Engine::Bing, {"status", project()});
        QCOMPARE(r.status, 0);
        // status prints one tab-separated line per page sent, starting with a: address, code 200
        // and two times; b's last crawl time is also kept as a page fact.
        QVERIFY2(r.out.find("https://example.com/a\t200\t2025-12-17T00:00:00Z\t2025-12-18T00:00:00Z\n") == 0, r.out.c_str());
        QCOMPARE(engines::pageFacts(*m_database, Engine::Bing, "https://example.com/b").at("last_crawled"),
                 std::string("2025-12-18T00:00:00Z"));
        // What orlavo-cli pages shows of it.
        const auto pages = store::pageStates(*m_database, EnginesStandIn::Site);
        QCOMPARE(pages.size(), std::size_t(2));
        QCOMPARE(pages[1].bingLastCrawled, std::string("2025-12-18T00:00:00Z"));

        QCOMPARE(cli(Engine::Bing, {"signout"}).status, 0);
        // signout clears the key from the secret store.
        QVERIFY(m_stores[Engine::Bing].secret.isEmpty());
    }

    void bingQuotaAndRefusals()
    {
        // Putting the key straight into the fake store skips setkey.
        m_stores[Engine::Bing].secret = EnginesStandIn::BingKey;
        // 1,200 pages with 700 left today: 500, then 200, then the rest waits for Bing's next day.
        m_standIn->setBingQuota(700);
        std::ofstream list(path("pages.txt").toStdString());
        for (int i = 0; i < 1200; ++i)
            list << "https://example.com/p" << i << "\n";
        list.close();
        // 700 left means two posts take 700 in all and the last 500 of the 1200 wait; the
        // try-later status 75 comes with the time Bing's next day starts.
        Run r = cli(Engine::Bing, {"submit", project(), "--list", path("pages.txt").toStdString()});
        QCOMPARE(r.status, 75);
        QVERIFY2(r.says("500 addresses not sent") && r.says("2026-12-18T00:00:00Z"), r.err.c_str());
        QCOMPARE(m_standIn->callsTo("/bing/json/SubmitUrlBatch").size(), std::size_t(2));
        QCOMPARE(m_standIn->addressesTaken("bing"), std::size_t(700));
        QCOMPARE(engines::quotaToday(*m_database, Engine::Bing, EnginesStandIn::Site, m_now).used, 700);

        // The engine's own refusal of the quota (another program used it meanwhile) ends the run as well.
        m_standIn->setBingQuota(1000);
        // Bing's own answer for a spent quota is served once; the run ends with 75 and adds
        // nothing to the 700 already counted.
        m_standIn->queueAnswer("/bing/json/SubmitUrlBatch",
                               {400, R"({"ErrorCode":2,"Message":"ERROR!!! Quota remaining for today: 0"})", {}});
        r = cli(Engine::Bing, {"submit", project(), "--list", path("pages.txt").toStdString()});
        QCOMPARE(r.status, 75);
        QVERIFY2(r.says("quota of this site at Bing is used up"), r.err.c_str());
        QCOMPARE(engines::quotaToday(*m_database, Engine::Bing, EnginesStandIn::Site, m_now).used, 700);

        // Asked to wait: nothing goes to Bing before the time it named, then it does.
        m_standIn->queueAnswer("/bing/json/SubmitUrlBatch", {429, "", {{"Retry-After", "120"}}});
        r = cli(Engine::Bing, {"submit", project(), "https://example.com/w"});
        QCOMPARE(r.status, 75);
        QVERIFY2(r.says("2026-12-17T15:02:00Z"), r.err.c_str());
        const std::size_t posted = m_standIn->callsTo("/bing/json/SubmitUrlBatch").size();
        // Sixty seconds on, the wait is not over: the CLI refuses locally, names the same time and
        // makes no new post.
        m_now += seconds(60);
        r = cli(Engine::Bing, {"submit", project(), "https://example.com/w"});
        QCOMPARE(r.status, 75);
        QVERIFY2(r.says("asked to wait until 2026-12-17T15:02:00Z"), r.err.c_str());
        QCOMPARE(m_standIn->callsTo("/bing/json/SubmitUrlBatch").size(), posted);
        // 121 seconds after the 429 the wait has passed, and exactly one more post goes out.
        m_now += seconds(61);
        QCOMPARE(cli(Engine::Bing, {"submit", project(), "https://example.com/w"}).status, 0);
        QCOMPARE(m_standIn->callsTo("/bing/json/SubmitUrlBatch").size(), posted + 1);

        m_stores[Engine::Bing].secret = "wrong-key";
        r = cli(Engine::Bing, {"quota", project()});
        QCOMPARE(r.status, 1);
        QVERIFY(r.says("does not accept the API key") && r.says("orlavo-cli bing setkey"));
        // A refused key gives status 1, points to setkey and never prints the key itself.
        QVERIFY(!r.says("wrong-key"));

        m_stores[Engine::Bing].secret = EnginesStandIn::BingKey;
        // A project that names a site not verified at Bing ends with status 1 and asks the user to
        // add and verify it.
        writeProject("[Bing]\nSite=https://unverified.test/\n");
        r = cli(Engine::Bing, {"quota", project()});
        QCOMPARE(r.status, 1);
        QVERIFY(r.says("add and verify it there"));
    }

    void yandexEveryCommand()
    {
        // signin takes the client id as an argument and reads the secret and then the code from
        // the typed lines, in that order.
        Run r = cli(Engine::Yandex, {"signin", EnginesStandIn::YandexClientId},
                    {EnginesStandIn::YandexSecret, EnginesStandIn::YandexCode});
        QCOMPARE(r.status, 0);
        // The first thing printed is the authorize URL, carrying response_type=code and the client
        // id.
        QVERIFY2(r.out.find(m_standIn->yandex().authorize + "?response_type=code&client_id=yandex-app") == 0, r.out.c_str());
        // The kept secret is the serialized sign-in, and parseYandexSignIn reads the refresh token
        // back out of it.
        const auto kept = engines::parseYandexSignIn(m_stores[Engine::Yandex].secret.toStdString());
        QVERIFY(kept && kept->refreshToken == "refresh-1");

        m_standIn->setYandexQuota(2);
        r = cli(Engine::Yandex, {"quota", project()});
        QVERIFY2(r.status == 0, r.err.c_str());
        // quota prints the host id, whether it is verified, the daily limit and what is left.
        QVERIFY2(r.out.find("host\thttps:example.com:443\tverified\ndaily\t2\nleft\t2\n") == 0, r.out.c_str());
        // The refresh token Yandex sent along replaces the kept one.
        QVERIFY(engines::parseYandexSignIn(m_stores[Engine::Yandex].secret.toStdString())->refreshToken == "refresh-2");

        r = cli(Engine::Yandex, {"submit", project(), "https://example.com/a", "https://example.com/b", "https://example.com/c"});
        QCOMPARE(r.status, 75); // two within the quota, the third waits for Moscow's midnight
        // Moscow is 3 hours ahead of 15:00 UTC, so its midnight falls at 21:00 UTC, the time named
        // for the third page.
        QVERIFY2(r.says("2026-12-17T21:00:00Z"), r.err.c_str());
        // Each page is one POST to the host's recrawl queue, with the host id percent-encoded in
        // the path, a one-url JSON body and an OAuth access token in the header.
        const auto posts = m_standIn->callsTo("/yandex/v4/user/42/hosts/https%3Aexample.com%3A443/recrawl/queue");
        QCOMPARE(posts.size(), std::size_t(2));
        const std::string body = R"({"url":"https://example.com/a"})";
        QCOMPARE(posts[0].body, body);
        QVERIFY(posts[0].authorization.rfind("OAuth access-", 0) == 0);

        // By default the pages sent to Yandex; a page given that never was says so.
        r = cli(Engine::Yandex, {"status", project()});
        QCOMPARE(r.status, 0);
        // With no addresses given, status lists only the pages that were sent, so c is missing;
        // when c is named, it is reported as not sent for re-crawling.
        QVERIFY2(r.out.find("https://example.com/a\tDONE\t") == 0, r.out.c_str());
        QVERIFY2(r.out.find("https://example.com/c") == std::string::npos, r.out.c_str());
        r = cli(Engine::Yandex, {"status", project(), "https://example.com/c"});
        QCOMPARE(r.out, std::string("https://example.com/c\tnot sent for re-crawling\n"));
        QCOMPARE(engines::pageFacts(*m_database, Engine::Yandex, "https://example.com/b").at("recrawl_state"),
                 std::string("DONE"));

        // A page already queued is refused alone; the next day's quota takes the rest.
        m_now += hours(7);
        m_standIn->newDay(10, 5, 10);
        // Yandex refuses a because it is already queued and takes c; the refusal makes the status
        // 1 even though c was taken.
        r = cli(Engine::Yandex, {"submit", project(), "https://example.com/a", "https://example.com/c", "--insist"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.find("https://example.com/a\trefused\talready waiting") == 0, r.out.c_str());
        QVERIFY2(r.says("1 taken by Yandex"), r.err.c_str());
        QCOMPARE(engines::quotaToday(*m_database, Engine::Yandex, EnginesStandIn::Site, m_now).used, 1);
        // Counts are kept per engine day: one on the new day, while the first day's two stay
        // counted under Start.
        QCOMPARE(engines::quotaToday(*m_database, Engine::Yandex, EnginesStandIn::Site, Start).used, 2);

        // Once the tokens are revoked, quota fails with status 1 and asks the user to sign in
        // again.
        m_standIn->revokeYandexTokens();
        r = cli(Engine::Yandex, {"quota", project()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.says("orlavo-cli yandex signin again"), r.err.c_str());

        // signout clears the kept sign-in, and the next quota says the user is not signed in.
        QCOMPARE(cli(Engine::Yandex, {"signout"}).status, 0);
        QVERIFY(m_stores[Engine::Yandex].secret.isEmpty());
        r = cli(Engine::Yandex, {"quota", project()});
        QVERIFY(r.says("Not signed in"));
    }

    void yandexWrongCodeAndHost()
    {
        // With a wrong code, the token endpoint's invalid_grant error is shown and nothing is
        // kept.
        Run r = cli(Engine::Yandex, {"signin", EnginesStandIn::YandexClientId}, {EnginesStandIn::YandexSecret, "000"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.says("invalid_grant"), r.err.c_str());
        QVERIFY(m_stores[Engine::Yandex].secret.isEmpty());
        QCOMPARE(cli(Engine::Yandex, {"signin", EnginesStandIn::YandexClientId},
                     {EnginesStandIn::YandexSecret, EnginesStandIn::YandexCode}).status, 0);
        // A host this account does not have ends with status 1 and no post to that host's queue.
        writeProject("[Yandex]\nHost=https:other.test:443\n");
        r = cli(Engine::Yandex, {"submit", project(), "https://example.com/a"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.says("not in this account's Yandex Webmaster"), r.err.c_str());
        QVERIFY(m_standIn->callsTo("/yandex/v4/user/42/hosts/https%3Aother.test%3A443/recrawl/queue").empty());
    }

    void baiduEveryCommandAcrossItsDay()
    {
        QCOMPARE(cli(Engine::Baidu, {"setkey"}, {EnginesStandIn::BaiduToken}).status, 0);
        m_standIn->setBaiduQuota(3);
        Run r = cli(Engine::Baidu, {"submit", project(), "https://example.com/a", "https://example.com/b"});
        QCOMPARE(r.status, 0);
        const auto posts = m_standIn->callsTo("/baidu/urls");
        QCOMPARE(posts.size(), std::size_t(1));
        // Baidu gets the site and the token in the query string and the addresses one per line as
        // text/plain.
        QCOMPARE(posts[0].target, std::string("/baidu/urls?site=https%3A%2F%2Fexample.com&token=baidu-token-abcdef"));
        QCOMPARE(posts[0].body, std::string("https://example.com/a\nhttps://example.com/b\n"));
        QCOMPARE(posts[0].contentType, std::string("text/plain"));
        // A quota of 3 minus 2 taken leaves 1.
        QVERIFY2(r.says("2 taken by Baidu; 1 left today"), r.err.c_str());
        r = cli(Engine::Baidu, {"submit", project(), "https://example.com/a"});
        // Page a was taken less than 10 minutes before, so it is not sent again.
        QVERIFY2(r.says("Not sent: taken by Baidu less than 10 minutes ago"), r.err.c_str());

        // Over quota: nothing counted, told when Baidu's day (Beijing) ends.
        m_standIn->setBaiduQuota(0);
        r = cli(Engine::Baidu, {"submit", project(), "https://example.com/c"});
        QCOMPARE(r.status, 75);
        // 15:00 UTC is 23:00 in Beijing, 8 hours ahead, so Baidu's day ends at 16:00 UTC.
        QVERIFY2(r.says("2026-12-17T16:00:00Z"), r.err.c_str());
        // Baidu said the day's quota is spent: the next submission that day asks it nothing.
        r = cli(Engine::Baidu, {"submit", project(), "https://example.com/c"});
        QCOMPARE(r.status, 75);
        // There are two posts in all: the second over-quota submission never reached the server.
        QCOMPARE(m_standIn->callsTo("/baidu/urls").size(), std::size_t(2));
        r = cli(Engine::Baidu, {"quota", project()});
        // Nothing left and two taken today; the refused page was not counted.
        QVERIFY2(r.out == "left\t0\ntaken today\t2\n", r.out.c_str());

        // Past midnight in Beijing: a new day, counted from nought.
        m_now = Start + hours(1) + minutes(1);
        // Start plus 1 hour 1 minute is 00:01 in Beijing; the server's quotas are reset for the
        // new day.
        m_standIn->newDay(10, 10, 100);
        r = cli(Engine::Baidu, {"submit", project(), "https://example.com/c"});
        QCOMPARE(r.status, 0);
        r = cli(Engine::Baidu, {"quota", project()});
        // One page taken from the new day's allowance leaves 99, while the first day's two stay
        // counted under Start.
        QVERIFY2(r.out == "left\t99\ntaken today\t1\n", r.out.c_str());
        QCOMPARE(engines::quotaToday(*m_database, Engine::Baidu, EnginesStandIn::Site, Start).used, 2);

        r = cli(Engine::Baidu, {"status", project()});
        // status prints each page with accepted and the time Baidu took it; c was taken one minute
        // past 16:00 UTC.
        QVERIFY2(r.out.find("https://example.com/a\taccepted\t2026-12-17T15:00:00Z\n") == 0, r.out.c_str());
        QVERIFY2(r.out.find("https://example.com/c\taccepted\t2026-12-17T16:01:00Z\n") != std::string::npos, r.out.c_str());

        // A token Baidu refuses ends with status 1 and a pointer to setkey.
        m_stores[Engine::Baidu].secret = "bad";
        r = cli(Engine::Baidu, {"submit", project(), "https://example.com/d"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.says("orlavo-cli baidu setkey"));
    }

    // The sitemap named in the project, read by content, and --only-changed
    // by its dates against when Baidu last took each page.
    void sitemapAndOnlyChanged()
    {
        m_stores[Engine::Baidu].secret = EnginesStandIn::BaiduToken;
        std::ofstream(path("sitemap.xml").toStdString())
            << "<?xml version=\"1.0\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
               "<url><loc>https://example.com/old</loc><lastmod>2026-12-01</lastmod></url>"
               "<url><loc>https://example.com/fresh</loc><lastmod>2026-12-17T15:30:00Z</lastmod></url></urlset>";
        // The sitemap is named in the project's IndexNow section; with no addresses given, its
        // entries are sent in file order.
        writeProject("[IndexNow]\nSitemap=" + path("sitemap.xml").toStdString() + "\n");
        Run r = cli(Engine::Baidu, {"submit", project()});
        QVERIFY2(r.status == 0, r.err.c_str());
        QCOMPARE(m_standIn->callsTo("/baidu/urls").back().body, std::string("https://example.com/old\nhttps://example.com/fresh\n"));
        m_now += hours(1);
        // An hour on, old's lastmod falls before Baidu took it at 15:00 and is skipped, while
        // fresh's 15:30 falls after 15:00, so it goes again.
        r = cli(Engine::Baidu, {"submit", project(), "--only-changed"});
        QVERIFY2(r.status == 0, r.err.c_str());
        QVERIFY2(r.says("example.com/old: Not sent: unchanged since Baidu last took it"), r.err.c_str());
        QCOMPARE(m_standIn->callsTo("/baidu/urls").back().body, std::string("https://example.com/fresh\n"));
    }

    // Each fault gives one message, a try-later status where trying later
    // helps, and nothing is counted that the engine did not take.
    void faultsOfTheWire()
    {
        m_stores[Engine::Baidu].secret = EnginesStandIn::BaiduToken;
        // Each case queues one answer for the next /baidu/urls call and names the exit status
        // expected and a phrase the message must contain.
        struct Case
        {
            const char* name;
            EnginesStandIn::Answer answer;
            int status;
            const char* words;
        };
        // Two MiB of spaces between braces makes a body that must be refused as too large.
        const std::string huge(2 * 1024 * 1024, ' ');
        const Case cases[] = {
            {"server error", {503, "busy", {{"Retry-After", "120"}}}, 75, "2026-12-17T15:05:00Z"},
            {"malformed", {200, R"({"success":"many"})", {}}, 1, "could not be read"},
            {"far too large", {200, "{" + huge + "}", {}}, 1, "too large"},
            {"redirect", {302, "", {{"Location", "https://elsewhere.test/"}}}, 1, "not followed"},
            {"too many at once", {400, R"({"error":400,"message":"only 2000 urls are allowed once"})", {}}, 1,
             "send them in smaller parts"},
        };
        // Each case submits a new address, f1 to f5, so no page is held back by an earlier case.
        int page = 0;
        for (const Case& c : cases) {
            m_now += minutes(3); // past the wait the one before may have asked for
            m_standIn->queueAnswer("/baidu/urls", c.answer);
            const Run r = cli(Engine::Baidu, {"submit", project(), "https://example.com/f" + std::to_string(++page)});
            QVERIFY2(r.status == c.status, c.name);
            QVERIFY2(r.says(c.words), (std::string(c.name) + ": " + r.err).c_str());
        }
        // None of the five answers counts as taken, yet each case reached the server exactly once.
        QCOMPARE(engines::quotaToday(*m_database, Engine::Baidu, EnginesStandIn::Site, m_now).used, 0);
        QCOMPARE(m_standIn->callsTo("/baidu/urls").size(), std::size_t(5));
    }

    void droppedConnectionSendsOnce()
    {
        // A raw endpoint that drops the connection instead of answering.
        test::RawEndpoint dropping(test::RawEndpoint::Behaviour::Drop);
        std::string base = dropping.endpoint();
        // The endpoint's address ends in /indexnow; cutting that suffix leaves a base, and /urls
        // is added to it, so Baidu's https address points at the dropping server and no plain
        // address is given.
        base.resize(base.size() - std::string("/indexnow").size());
        m_stores[Engine::Baidu].secret = EnginesStandIn::BaiduToken;
        m_baidu = engines::BaiduEndpoints{base + "/urls", {}};
        const Run r = cli(Engine::Baidu, {"submit", project(), "https://example.com/a", "https://example.com/b"});
        QCOMPARE(r.status, 75);
        // Both pages went in the one request that was dropped.
        QCOMPARE(dropping.requests(), 1);
        QVERIFY2(r.says("did not answer"), r.err.c_str());
        // Sent, but not known to be taken: the quota counts nothing, and the pages are not held back.
        QCOMPARE(engines::quotaToday(*m_database, Engine::Baidu, EnginesStandIn::Site, m_now).used, 0);
        // No page fact is kept for a.
        QVERIFY(engines::pageFacts(*m_database, Engine::Baidu, "https://example.com/a").empty());
        // Nor is it sent again by the next command before the wait for an answer that never came is over.
        m_now += minutes(1);
        QCOMPARE(cli(Engine::Baidu, {"submit", project(), "https://example.com/a"}).status, 75);
        // The second command makes no request: the count stays at one.
        QCOMPARE(dropping.requests(), 1);
    }

    // Baidu's page names plain http only: the token goes that way only where
    // https cannot be reached and the user allowed it for the site.
    void baiduOverPlainHttpOnlyWithLeave()
    {
        m_stores[Engine::Baidu].secret = EnginesStandIn::BaiduToken;
        // answering is the plain address that works and closed is the https one that refuses; they
        // are swapped below to test each way round.
        const std::string answering = m_standIn->baidu().urls;
        const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/urls";
        m_baidu = engines::BaiduEndpoints{closed, answering};
        Run r = cli(Engine::Baidu, {"submit", project(), "https://example.com/a"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.says("did not answer over https") && r.says("unencrypted"), r.err.c_str());
        // The message gives the exact command that grants the leave for this project.
        QVERIFY2(r.says("orlavo-cli baidu plain-http " + project() + " yes"), r.err.c_str());
        QCOMPARE(m_standIn->callsTo("/baidu/urls").size(), std::size_t(0));
        // plain-http with no answer reports the current setting.
        QCOMPARE(cli(Engine::Baidu, {"plain-http", project()}).out, std::string("plain http\tnot allowed\n"));

        QCOMPARE(cli(Engine::Baidu, {"plain-http", project(), "yes"}).status, 0);
        QCOMPARE(cli(Engine::Baidu, {"plain-http", project()}).out, std::string("plain http\tallowed\n"));
        r = cli(Engine::Baidu, {"submit", project(), "https://example.com/a"});
        QVERIFY2(r.status == 0 && r.says("1 taken by Baidu"), r.err.c_str());
        QCOMPARE(m_standIn->callsTo("/baidu/urls").size(), std::size_t(1));

        // Allowed, yet https answers: plain http is not used.
        m_baidu = engines::BaiduEndpoints{answering, closed};
        // https answers, so b goes that way, making the second post.
        QCOMPARE(cli(Engine::Baidu, {"submit", project(), "https://example.com/b"}).status, 0);
        QCOMPARE(m_standIn->callsTo("/baidu/urls").size(), std::size_t(2));

        // The leave taken back: nothing goes over plain http again.
        QCOMPARE(cli(Engine::Baidu, {"plain-http", project(), "no"}).status, 0);
        m_baidu = engines::BaiduEndpoints{closed, answering};
        QCOMPARE(cli(Engine::Baidu, {"submit", project(), "https://example.com/c"}).status, 1);
        QCOMPARE(m_standIn->callsTo("/baidu/urls").size(), std::size_t(2));
        // An answer other than yes or no, here maybe, is rejected with status 2.
        QCOMPARE(cli(Engine::Baidu, {"plain-http", project(), "maybe"}).status, 2);
    }

    // Keys and tokens reach the secret store only: no file under the test's
    // home (project, database and its journal), no output line.
    void secretsNeverWritten()
    {
        // HOME points into the test folder, so any file the program writes under home is among the
        // files searched below.
        qputenv("HOME", m_dir->path().toUtf8());
        QCOMPARE(cli(Engine::Bing, {"setkey"}, {EnginesStandIn::BingKey}).status, 0);
        QCOMPARE(cli(Engine::Baidu, {"setkey"}, {EnginesStandIn::BaiduToken}).status, 0);
        QCOMPARE(cli(Engine::Yandex, {"signin", EnginesStandIn::YandexClientId},
                     {EnginesStandIn::YandexSecret, EnginesStandIn::YandexCode}).status, 0);
        // Collects everything printed by submit and status for each engine.
        std::string said;
        for (Engine e : {Engine::Bing, Engine::Baidu, Engine::Yandex}) {
            const Run r = cli(e, {"submit", project(), "https://example.com/s"});
            QVERIFY2(r.status == 0, r.err.c_str());
            said += r.out + r.err;
            said += cli(e, {"status", project()}).out;
        }
        // The database is closed before its files are read.
        m_database.reset();
        // refresh- and access- are the prefixes of the Yandex tokens, as the kept refresh token
        // and the OAuth header checks show.
        for (const char* secret : {EnginesStandIn::BingKey, EnginesStandIn::BaiduToken, EnginesStandIn::YandexSecret,
                                   "refresh-", "access-"}) {
            QVERIFY2(said.find(secret) == std::string::npos, secret);
            // Walks every file under the test folder, hidden ones included, through all
            // subfolders.
            QDirIterator files(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile f(files.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(!f.readAll().contains(secret), qPrintable(f.fileName() + " holds " + secret));
            }
        }
    }

private:
    // A loopback port nothing listens on: connecting is refused.
    static quint16 closedPort()
    {
        // The same trick as in the section tests: the port is free while the server lives and
        // closed once it is destroyed on return; 0 is returned if listening fails.
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost))
            return 0;
        return server.serverPort();
    }

    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::string project() const { return path("p.orl").toStdString(); }
    // Each call rewrites the project file: the site URL first, then the given sections.
    void writeProject(const std::string& sections)
    {
        std::ofstream(project()) << "[User Info]\nURL=https://example.com/\n" << sections;
    }

    // Runs one engine command in process. Output and errors go to temporary files, the endpoints
    // come from the servers with m_baidu overriding Baidu's, each engine's secret store comes from
    // m_stores, the clock is m_now, the typed lines answer prompts in order, and there is no
    // pacing.
    Run cli(Engine engine, const std::vector<std::string>& args, std::deque<std::string> typed = {})
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        cli::EngineContext context;
        context.bing = m_standIn->bing();
        context.yandex = m_standIn->yandex();
        context.baidu = m_baidu ? *m_baidu : m_standIn->baidu();
        // Each run gets a new handle on the same map entry, so a key kept by one run is seen by
        // the next and by the test's own checks.
        context.makeStore = [this](Engine e) -> std::unique_ptr<net::SecretStore> {
            return std::make_unique<test::StoreHandle>(m_stores[e]);
        };
        context.database = m_database.get();
        context.now = [this] { return m_now; };
        context.ask = test::typedLines(std::move(typed));
        context.pacingMs = 0;
        context.out = out;
        context.err = err;
        Run r;
        r.status = cli::runEngine(engine, args, context);
        r.out = test::capturedText(out);
        r.err = test::capturedText(err);
        return r;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnginesStandIn> m_standIn;
    // One fake secret store per engine, created empty by operator[] on first use.
    std::map<Engine, test::FakeSecretStore> m_stores;
    std::unique_ptr<store::Database> m_database;
    // When set, replaces the servers' Baidu endpoints for every run.
    std::optional<engines::BaiduEndpoints> m_baidu;
    // The clock every run reads; tests move it forward to cross waits and engine days.
    engines::Seconds m_now = Start;
};

QTEST_GUILESS_MAIN(TestEnginesCli)
#include "test_engines_cli.moc"
