// orlavo-cli announce, run in-process against a loopback site that is also
// the IndexNow endpoint, and the stand-in for Google.

#include "core/announce/run_records.h"
#include "core/announce/schedule_units.h"
#include "core/engines/engine_store.h"
#include "core/google/pacific_day.h"
#include "core/google/quota_ledger.h"
#include "core/store/database.h"
#include "tests/e2e/captured_output.h"
#include "tests/e2e/indexnow_server.h"
#include "tests/engines/engines_stand_in.h"
#include "tests/google/browser_step.h"
#include "tests/google/fake_secret_store.h"
#include "tests/google/google_stand_in.h"
#include "tools/cli_announce.h"
#include "tools/run_lock.h"

#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Statement.h>

#include <ctime>
#include <deque>
#include <fstream>

using namespace orlavo;
using orlavo::test::GoogleStandIn;
using orlavo::test::IndexNowServer;

namespace {

// The IndexNow key, served by the site at /<Key>.txt and written into the project file by init.
constexpr const char* Key = "0123456789abcdef0123456789abcdef";

// One announce run's exit status and captured output; status stays -1 until a run sets it.
struct Run
{
    int status = -1;
    std::string out, err;
};

// Formats a time as UTC to the second, in the form the sitemap's lastmod uses; gmtime_r fills a
// local tm rather than a shared one.
std::string w3cDate(std::time_t t)
{
    char text[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// A page with no robots meta counts as ready; NoIndex carries a robots noindex meta and is
// reported as not ready.
const IndexNowServer::File Page{"<html><head><title>page</title></head></html>", "text/html", 200, {}};
const IndexNowServer::File NoIndex{"<html><head><meta name=robots content=noindex></head></html>", "text/html", 200, {}};

} // namespace

class TestAnnounceCli : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_site = std::make_unique<IndexNowServer>();
        m_google = std::make_unique<GoogleStandIn>();
        // The stores are reset by assignment; m_bingKey keeps its object and only has its secret
        // set again.
        m_store = test::FakeSecretStore();
        m_notices.clear();
        m_site->setFile("/" + std::string(Key) + ".txt", {Key, "text/plain", 200, {}});
        for (const char* p : {"/a", "/b"})
            m_site->setFile(p, Page);
        m_site->setFile("/hidden", NoIndex);
        // All three pages start with the same old lastmod; later steps move only some of them.
        m_dates = {{"/a", "2026-01-01T00:00:00Z"}, {"/b", "2026-01-01T00:00:00Z"}, {"/hidden", "2026-01-01T00:00:00Z"}};
        writeSitemap();
        writeProject(Key);
        // signedInSecret needs m_google and m_dir and writes through a handle into m_store itself,
        // so it follows the store's reset.
        m_store.secret = signedInSecret();
        m_bingKey.secret = QString::fromLatin1(test::EnginesStandIn::BingKey);
        m_yandexSignIn = test::FakeSecretStore();
        m_baiduKey = test::FakeSecretStore();
    }

    void cleanup() { m_database.sql().exec("DELETE FROM announce_runs"); }

    // First run: every ready page to IndexNow and Google, the noindex page
    // left out with its reason; a second run with nothing changed sends
    // nothing; a page changed later, or one that became noindex, is checked
    // again, the first sent, the second left out.
    void announcesWhatIsNewOrChangedOnly()
    {
        // The first run sends both ready pages in one IndexNow POST and inspects those two with
        // Google.
        Run r = announce({});
        QVERIFY2(r.status == 0, r.err.c_str());
        QCOMPARE(m_site->posts().size(), size_t(1));
        const std::string body = m_site->posts()[0].body;
        QVERIFY(body.find(url("/a")) != std::string::npos && body.find(url("/b")) != std::string::npos);
        QVERIFY(body.find("hidden") == std::string::npos);
        QCOMPARE(m_google->callsTo("/inspect").size(), size_t(2));
        // Three sitemap entries, all new, of which two are ready and one is left out as noindex.
        QVERIFY2(r.out.find("3 to announce (3 new, 0 changed, 0 never checked), 0 unchanged") != std::string::npos, r.out.c_str());
        QVERIFY(r.out.find("ready 2, not ready 1") != std::string::npos);
        QVERIFY(r.out.find("not ready (1): ") != std::string::npos && r.out.find("noindex") != std::string::npos);
        QVERIFY(r.out.find("indexnow: sent 2, accepted 2, held back 0") != std::string::npos);
        QVERIFY(r.out.find("google: sent 2, accepted 2") != std::string::npos);
        // The other engines join: Bing, whose key is kept, through its own
        // submit; the others passed over with what to do.
        QCOMPARE(m_engines.callsTo("/bing/json/SubmitUrlBatch").size(), size_t(1));
        QVERIFY2(r.out.find("bing: sent 2, accepted 2") != std::string::npos, r.out.c_str());
        QVERIFY(r.out.find("yandex: passed over: not signed in (orlavo-cli yandex signin)") != std::string::npos);
        QVERIFY(r.out.find("baidu: passed over: no key kept (orlavo-cli baidu setkey)") != std::string::npos);
        auto runs = announce::lastRuns(m_database, project(), 5);
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0].status, 0);
        QVERIFY(runs[0].summary.find("indexnow: sent 2") != std::string::npos);

        // Taken before the second run; an unchanged count afterwards shows the kept check was
        // reused with no new fetch.
        const int fetchesOfHidden = m_site->fetches("/hidden");
        // Nothing has changed since the first run, so no POST and no inspection follow.
        r = announce({});
        QCOMPARE(r.status, 0);
        QCOMPARE(m_site->posts().size(), size_t(1));
        QCOMPARE(m_google->callsTo("/inspect").size(), size_t(2));
        // The noindex page, never taken, is left alone while its kept check stands.
        QVERIFY2(r.out.find("0 to announce (0 new, 0 changed, 0 never checked), 2 unchanged, 1 not ready when last "
                            "checked")
                     != std::string::npos,
                 r.out.c_str());
        QVERIFY(r.out.find("checked: 0 (0 kept from earlier checks)") != std::string::npos);
        QCOMPARE(m_site->fetches("/hidden"), fetchesOfHidden);

        // A day later /b is changed and /a has become noindex.
        backdate(86400 + 60);
        const int fetchesOfB = m_site->fetches("/b");
        m_dates["/b"] = w3cDate(std::time(nullptr) - 60);
        m_dates["/a"] = w3cDate(std::time(nullptr) - 60);
        m_site->setFile("/a", NoIndex);
        writeSitemap();
        r = announce({});
        QVERIFY2(r.status == 0, r.out.c_str());
        // /b changed, so it is fetched once more to be checked again.
        QCOMPARE(m_site->fetches("/b"), fetchesOfB + 1);
        QCOMPARE(m_site->posts().size(), size_t(2));
        QVERIFY(m_site->posts()[1].body.find(url("/b")) != std::string::npos);
        QVERIFY(m_site->posts()[1].body.find(url("/a")) == std::string::npos);
        QVERIFY2(r.out.find("not ready: " + url("/a")) != std::string::npos, r.out.c_str());
        QVERIFY2(r.out.find("3 to announce (1 new, 2 changed") != std::string::npos, r.out.c_str());
        QCOMPARE(m_site->fetches("/hidden"), fetchesOfHidden + 1); // its check has expired
    }

    // A dry run decides and says, and no engine hears of it.
    void dryRunContactsNoEngine()
    {
        const std::size_t bingCalls = m_engines.callsTo("/bing").size();
        const Run r = announce({"--dry-run"});
        QVERIFY2(r.status == 0, r.err.c_str());
        QVERIFY(m_site->posts().empty());
        QVERIFY(m_google->callsTo("/inspect").empty());
        QCOMPARE(m_engines.callsTo("/bing").size(), bingCalls);
        QVERIFY2(r.out.find("indexnow: would send 2, held back 0") != std::string::npos, r.out.c_str());
        QVERIFY(r.out.find("would inspect 2 addresses of " + property()) != std::string::npos);
        QVERIFY(announce::lastRuns(m_database, project(), 1).at(0).dryRun);

        // Engines named: the others are left alone; an unknown one is a usage error.
        QCOMPARE(announce({"--engines", "indexnow"}).status, 0);
        // Only the run that named indexnow posted, the dry run having sent nothing; Google was not
        // named, so nothing was inspected.
        QCOMPARE(m_site->posts().size(), size_t(1));
        QVERIFY(m_google->callsTo("/inspect").empty());
        // An unknown engine name and an unknown option both end with usage status 2.
        QCOMPARE(announce({"--engines", "indexnow,nonesuch"}).status, 2);
        QCOMPARE(announce({"--bogus"}).status, 2);
    }

    // Yandex and Baidu, once signed in or keyed, take the ready pages through
    // their own submit on the first run; with nothing changed, the next run
    // sends them nothing, and asked again they hold the pages back.
    void yandexAndBaiduTakeTheReadyPagesOnce()
    {
        m_engines.setPagesOf(m_site->origin() + "/");
        // Yandex needs a sign-in and Baidu a kept token; without them both are passed over, as the
        // first test shows.
        signInToYandex();
        m_baiduKey.secret = QString::fromLatin1(test::EnginesStandIn::BaiduToken);
        // The recrawl queue path for the Yandex host written in the project file; Yandex is called
        // once per page, two calls, against Baidu's one batch call.
        const std::string queue = "/yandex/v4/user/42/hosts/https%3Aexample.com%3A443/recrawl/queue";
        Run r = announce({});
        QVERIFY2(r.status == 0, (r.out + r.err).c_str());
        QCOMPARE(m_engines.callsTo(queue).size(), size_t(2));
        QCOMPARE(m_engines.callsTo("/baidu/urls").size(), size_t(1));
        QCOMPARE(m_engines.addressesTaken("yandex"), size_t(2));
        QCOMPARE(m_engines.addressesTaken("baidu"), size_t(2));
        QVERIFY2(r.out.find("yandex: sent 2, accepted 2, held back 0, skipped for quota 0") != std::string::npos,
                 r.out.c_str());
        QVERIFY(r.out.find("baidu: sent 2, accepted 2, held back 0, skipped for quota 0") != std::string::npos);
        // Baidu's batch leaves out the noindex page.
        QVERIFY(m_engines.callsTo("/baidu/urls")[0].body.find("hidden") == std::string::npos);

        r = announce({});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.find("engines: nothing ready to send") != std::string::npos, r.out.c_str());
        // Changed since: due again, and held back by each engine, which took them moments ago.
        backdate(60);
        m_dates["/a"] = m_dates["/b"] = w3cDate(std::time(nullptr) - 1);
        writeSitemap();
        r = announce({"--engines", "yandex,baidu"});
        QVERIFY2(r.status == 0, (r.out + r.err).c_str());
        QVERIFY2(r.out.find("yandex: sent 0, accepted 0, held back 2") != std::string::npos, r.out.c_str());
        QVERIFY(r.out.find("baidu: sent 0, accepted 0, held back 2") != std::string::npos);
        // The submit counts are still those of the first run.
        QCOMPARE(m_engines.callsTo(queue).size(), size_t(2));
        QCOMPARE(m_engines.callsTo("/baidu/urls").size(), size_t(1));
    }

    // Bing, Yandex and Baidu say what they held back and what the day's quota
    // left out, as IndexNow does; a dry run says it from the database alone.
    void webmasterEnginesCountHoldBackAndQuota()
    {
        m_engines.setBingQuota(1);
        const std::size_t bingCalls = m_engines.callsTo("/bing").size();
        Run r = announce({"--engines", "bing", "--dry-run"});
        QVERIFY2(r.status == 0, r.err.c_str());
        QCOMPARE(m_engines.callsTo("/bing").size(), bingCalls);
        QVERIFY2(r.out.find("bing: would send 2, held back 0, skipped for quota 0\n"
                            "  would submit 2 addresses; today's quota is not known until Bing is asked")
                     != std::string::npos,
                 r.out.c_str());

        r = announce({"--engines", "bing"});
        // The quota left one of the two pages out; this run ends with status 75 and its record is
        // marked quotaSpent.
        QCOMPARE(r.status, 75);
        QVERIFY2(r.out.find("bing: sent 1, accepted 1, held back 0, skipped for quota 1") != std::string::npos,
                 r.out.c_str());
        QVERIFY(announce::lastRuns(m_database, project(), 1).at(0).quotaSpent);

        // The page Bing took is held back; the other waits for tomorrow's quota.
        r = announce({"--engines", "bing", "--dry-run"});
        QVERIFY2(r.out.find("bing: would send 0, held back 1, skipped for quota 1\n"
                            "  would submit 0 addresses; 1 held back (taken lately, or unchanged since); 1 past "
                            "today's quota (0 left by Bing's last count)")
                     != std::string::npos,
                 r.out.c_str());
        // Two Bing calls came from the real run; the dry runs made none.
        QCOMPARE(m_engines.callsTo("/bing").size(), bingCalls + 2);
    }

    // Bing's quota for the site ran out the two days before and runs out
    // today: that needs the user, told on the desktop once and kept.
    void quotaSpentDaysInARowNeedTheUser()
    {
        // Bing's quota is recorded for the two previous days, 24 and 48 hours back, so today's
        // running out makes three days in a row.
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        for (int back : {1, 2})
            engines::recordQuota(m_database, engines::Engine::Bing, property(), now - std::chrono::hours(24 * back),
                                 std::nullopt, 0);
        m_engines.setBingQuota(1);
        // Only an unattended run tells the desktop, through context.notify into m_notices.
        const Run r = announce({"--unattended", "--engines", "bing"});
        QCOMPARE(r.status, 75);
        const std::string told = "bing: the day's quota ran out 3 days in a row";
        QVERIFY2(r.err.find(told) != std::string::npos, r.err.c_str());
        QCOMPARE(m_notices.size(), size_t(1));
        QVERIFY(m_notices[0].find(told) != std::string::npos);
        // The run record keeps the same words among what needs the user.
        QVERIFY(announce::lastRuns(m_database, project(), 1).at(0).needsUser.at(0).starts_with(told));
    }

    // The day's quota: what it leaves is inspected, the rest waits; the
    // endpoint asking to wait: try later, and the next run keeps away.
    void quotaAndAnEngineAskingToWaitSayTryLater()
    {
        const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
        const auto dayStart = google::pacificDayStart(now);
        // Close to the start of the Pacific day, the test waits until 62 seconds past it, so the
        // run falls in the same day as the records stamped at dayStart.
        if (now - dayStart < std::chrono::seconds(61))
            QTest::qWait(static_cast<int>((dayStart + std::chrono::seconds(62) - now).count() * 1000));
        // Fills the day's ledger to one below InspectionsPerDay, leaving room for one inspection:
        // of the two ready pages, one is inspected and the other skipped for quota.
        for (std::size_t i = 0; i + 1 < google::InspectionsPerDay; ++i)
            google::recordInspection(m_database, property(), url("/old"), dayStart);
        // The site, which is also the IndexNow endpoint, answers 429 with a Retry-After of 3600
        // seconds, giving the "try again after" line.
        m_site->setAnswer({429, {{"Retry-After", "3600"}}, "", {}});
        Run r = announce({});
        QCOMPARE(r.status, 75);
        QCOMPARE(m_google->callsTo("/inspect").size(), size_t(1));
        QVERIFY2(r.out.find("skipped for quota 1") != std::string::npos, r.out.c_str());
        QVERIFY(r.out.find("try again after") != std::string::npos);
        QVERIFY(announce::lastRuns(m_database, project(), 1).at(0).quotaSpent);

        // The next IndexNow run still ends with 75 and posts nothing more, keeping away as the
        // endpoint asked.
        r = announce({"--engines", "indexnow"});
        QCOMPARE(r.status, 75);
        QCOMPARE(m_site->posts().size(), size_t(1));
    }

    // What needs the user is said once on the desktop and kept for the
    // window; a second run while one holds the lock ends at once; a project
    // file gone is named.
    void unattendedRunsTellTheUserAndNeverOverlap()
    {
        // With the key file answering 404, the IndexNow run fails in a way that needs the user.
        m_site->setFile("/" + std::string(Key) + ".txt", {"", "text/plain", 404, {}});
        Run r = announce({"--unattended", "--engines", "indexnow"});
        QCOMPARE(r.status, 1);
        QCOMPARE(m_notices.size(), size_t(1));
        QVERIFY2(m_notices[0].find("IndexNow") != std::string::npos, m_notices[0].c_str());
        QVERIFY(!announce::lastRuns(m_database, project(), 1).at(0).needsUser.empty());
        // The same failure in an attended run returns 1 but adds no notice.
        QCOMPARE(announce({"--engines", "indexnow"}).status, 1);
        QCOMPARE(m_notices.size(), size_t(1)); // only unattended runs tell the desktop

        {
            // The lock is named as announce names it, per project; while this one holds it, a run
            // ends at once with 75.
            cli::RunLock held(lockFolder() / ("announce-" + announce::projectId(project()) + ".lock"));
            QVERIFY(held.state() == cli::RunLock::State::Held);
            r = announce({});
            QCOMPARE(r.status, 75);
            QVERIFY2(r.err.find("another announce of " + project() + " is running") != std::string::npos, r.err.c_str());
        }

        // A project path that does not exist; the run is still recorded, under that path.
        const std::string gone = m_dir.filePath(QStringLiteral("moved away.orl")).toStdString();
        r = announce({"--unattended"}, gone);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find(gone) != std::string::npos, r.err.c_str());
        QCOMPARE(m_notices.size(), size_t(2));
        QVERIFY(m_notices[1].find(gone) != std::string::npos);
        QVERIFY(announce::lastRuns(m_database, gone, 1).at(0).needsUser.at(0).find(gone) != std::string::npos);
    }

private:
    std::string url(const char* path) const { return m_site->origin() + path; }
    // The property is the site's origin with a trailing slash, as written into the project file.
    std::string property() const { return m_site->origin() + "/"; }
    std::string project() const { return m_dir.filePath(QStringLiteral("p.orl")).toStdString(); }
    std::filesystem::path lockFolder() const { return m_dir.filePath(QStringLiteral("locks")).toStdString(); }

    // Signed in as "orlavo-cli google signin" does it, into the test's store.
    QString signedInSecret()
    {
        const std::string client = m_dir.filePath(QStringLiteral("client.json")).toStdString();
        std::ofstream(client) << "{\"installed\":{\"client_id\":\"" << GoogleStandIn::ClientId
                              << "\",\"client_secret\":\"" << GoogleStandIn::ClientSecret
                              << "\",\"auth_uri\":\"https://accounts.google.com/o/oauth2/auth\"}}";
        cli::GoogleContext context;
        context.endpoints = m_google->endpoints();
        // Each store the CLI makes is a handle to m_store, so the secret written by the sign-in
        // stays in the test's member after the CLI's store is destroyed.
        context.makeStore = [this](const std::string&) -> std::unique_ptr<net::SecretStore> {
            return std::make_unique<test::StoreHandle>(m_store);
        };
        context.database = &m_database;
        std::vector<std::future<test::BrowserVisit>> visits;
        // The browser threads start as the consent page is ready and are waited for once the
        // sign-in has returned.
        context.consentPageReady = [&visits](const QUrl& page) { visits.push_back(test::visitConsentPage(page)); };
        // One temporary file takes both streams, so a failure can print everything the CLI said.
        std::FILE* out = std::tmpfile();
        context.out = out;
        context.err = out;
        if (cli::runGoogle({"signin", client}, context) != 0)
            qFatal("sign-in failed: %s", test::capturedText(out).c_str());
        std::fclose(out);
        for (auto& v : visits)
            test::finished(v);
        return m_store.secret;
    }

    // Signed in to Yandex as "orlavo-cli yandex signin" does it, into the test's store.
    void signInToYandex()
    {
        cli::EngineContext context = webmasters();
        // Answers the sign-in's prompts in order, the secret then the code; any further prompt
        // gets nullopt.
        std::deque<std::string> typed = {test::EnginesStandIn::YandexSecret, test::EnginesStandIn::YandexCode};
        context.ask = [&typed](const std::string&) -> std::optional<std::string> {
            if (typed.empty())
                return std::nullopt;
            std::string line = typed.front();
            typed.pop_front();
            return line;
        };
        std::FILE* out = std::tmpfile();
        context.out = out;
        context.err = out;
        if (cli::runEngine(engines::Engine::Yandex, {"signin", test::EnginesStandIn::YandexClientId}, context) != 0)
            qFatal("Yandex sign-in failed: %s", test::capturedText(out).c_str());
        std::fclose(out);
    }

    // The engines' stand-ins, and the keys and sign-in kept for them.
    cli::EngineContext webmasters()
    {
        cli::EngineContext context;
        // Each engine gets a handle to its own fake store; any engine other than Bing or Yandex
        // gets Baidu's.
        context.makeStore = [this](engines::Engine e) -> std::unique_ptr<net::SecretStore> {
            return std::make_unique<test::StoreHandle>(e == engines::Engine::Bing    ? m_bingKey
                                                       : e == engines::Engine::Yandex ? m_yandexSignIn
                                                                                       : m_baiduKey);
        };
        context.bing = m_engines.bing();
        context.yandex = m_engines.yandex();
        context.baidu = m_engines.baidu();
        // No pacing between engine calls, so runs do not wait.
        context.pacingMs = 0;
        context.now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
        context.database = &m_database;
        return context;
    }

    void writeSitemap()
    {
        // Rebuilt from m_dates in path order each time; the site serves whatever was written last.
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">)";
        for (const auto& [path, date] : m_dates)
            xml += "<url><loc>" + m_site->origin() + path + "</loc><lastmod>" + date + "</lastmod></url>";
        m_site->setFile("/sitemap.xml", {xml + "</urlset>", "application/xml", 200, {}});
    }

    void writeProject(const std::string& key)
    {
        std::ofstream f(project(), std::ios::binary);
        // An INI-style project file with CRLF line ends, one section for the site, IndexNow,
        // Google and each engine.
        f << "[User Info]\r\nURL=" << m_site->origin() << "/\r\n[IndexNow]\r\nKey=" << key << "\r\nEndpoint="
          << m_site->endpoint() << "\r\nSitemap=" << m_site->origin() << "/sitemap.xml\r\n[Google]\r\nProperty="
          << property() << "\r\n[Bing]\r\nSite=" << test::EnginesStandIn::Site
          << "\r\n[Yandex]\r\nHost=https:example.com:443\r\n[Baidu]\r\nSite=https://example.com\r\n";
    }

    // Every record made so far, `seconds` earlier.
    void backdate(int seconds)
    {
        // All three shifts happen inside one database write, so backdate(60) moves a send made at
        // now to a minute before now in every table together.
        m_database.write([&] {
            for (const char* sql : {"UPDATE indexnow_received SET received_at = received_at - ?",
                                    "UPDATE indexnow_sends SET sent_at = sent_at - ?",
                                    "UPDATE site_checks SET checked_at = checked_at - ?"}) {
                SQLite::Statement q(m_database.sql(), sql);
                q.bind(1, seconds);
                q.exec();
            }
        });
    }

    Run announce(std::vector<std::string> args, std::string file = {})
    {
        // The project path is prepended as the first argument unless another file is given.
        args.insert(args.begin(), file.empty() ? project() : file);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        cli::AnnounceContext context;
        context.google.endpoints = m_google->endpoints();
        context.google.makeStore = [this](const std::string&) -> std::unique_ptr<net::SecretStore> {
            return std::make_unique<test::StoreHandle>(m_store);
        };
        context.google.database = &m_database;
        context.webmasters = webmasters();
        context.webmasters.database = nullptr; // announce hands each engine its own
        context.google.out = out;
        context.google.err = err;
        context.sitePace = net::SitePace{4, 0, 0, 20000};
        context.lockFolder = lockFolder();
        // Notices are kept as summary and body joined by a newline, for the tests to search.
        context.notify = [this](const std::string& summary, const std::string& body) {
            m_notices.push_back(summary + "\n" + body);
        };
        context.out = out;
        context.err = err;
        Run r;
        // Runs in-process; the output is read back from the temporary files afterwards.
        r.status = cli::runAnnounce(args, context);
        r.out = test::capturedText(out);
        r.err = test::capturedText(err);
        return r;
    }

    QTemporaryDir m_dir;
    // m_dir is declared first, so the folder exists before the database is opened in it.
    store::Database m_database{m_dir.filePath(QStringLiteral("orlavo.db")).toStdString()};
    // Held through unique_ptr so that init can replace them before every test.
    std::unique_ptr<IndexNowServer> m_site;
    std::unique_ptr<GoogleStandIn> m_google;
    test::FakeSecretStore m_store;
    test::FakeSecretStore m_bingKey;
    test::FakeSecretStore m_yandexSignIn;
    test::FakeSecretStore m_baiduKey;
    test::EnginesStandIn m_engines;
    std::map<std::string, std::string> m_dates;
    std::vector<std::string> m_notices;
};

QTEST_GUILESS_MAIN(TestAnnounceCli)
#include "test_announce_cli.moc"
