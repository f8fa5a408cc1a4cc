// orlavo-cli's robots and site commands: the robots.txt reader offline, and
// site checks against a loopback site at the program's own pace.

#include "tests/e2e/cli_run.h"
#include "tests/e2e/site_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using orlavo::test::SiteServer;

namespace {

using Run = orlavo::test::CliRun;

// Sets up a loopback site whose robots.txt disallows /private/ for every agent, with a plain home
// page, a page with a noindex meta tag and a page answering 503. It also writes a project file
// pointing at that site and a local robots.txt for the offline reader.
class Fixture
{
public:
    Fixture()
    {
        // Page fields are status, body, content type, extra headers and a delay in milliseconds.
        m_site.setPage("/robots.txt", {200, "User-agent: *\nDisallow: /private/\n", "text/plain", {}, 0});
        m_site.setPage("/", {200, "<html><head><title>home</title></head></html>", "text/html", {}, 0});
        m_site.setPage("/noindex", {200, "<html><head><meta name=robots content=noindex></head></html>",
                                    "text/html", {}, 0});
        m_site.setPage("/busy", {503, "", "text/plain", {}, 0});
        std::ofstream(path("p.orl").toStdString(), std::ios::binary)
            << "[User Info]\r\nURL=" << m_site.origin() << "/\r\n";
        std::ofstream(path("robots.txt").toStdString(), std::ios::binary)
            << "\xEF\xBB\xBFUser-agent: *\r\nDisallow: /private/\r\nAllow: /private/open$\r\nnonsense\r\n";
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    std::string url(const char* path) const { return m_site.origin() + path; }
    QString qurl(const char* path) const { return QString::fromStdString(url(path)); }
    SiteServer& site() { return m_site; }

    // Every run of one fixture uses the same data folder, so results kept by one run are visible
    // to the next, which keptResultsSpareTheSite relies on.
    Run cli(const QStringList& args) { return orlavo::test::runCli(m_dir.filePath(QStringLiteral("data")), args); }

private:
    QTemporaryDir m_dir;
    SiteServer m_site;
};

// Skips empty lines and lines starting with '#', which carry site notes such as the origin and
// sitemap remarks, leaving one tab-separated line per page.
QStringList pageLines(const QString& out)
{
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}

} // namespace

class TestSiteCheckCli : public QObject
{
    Q_OBJECT
private slots:
    void robotsCheckDecidesOffline()
    {
        Fixture f;
        const Run run = f.cli({"robots", "check", f.path("robots.txt"), "Googlebot", "https://e.com/private/x",
                               "/private/open", "/private/open/more", "https://e.com/"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("https://e.com/private/x\tdisallowed\tline 2: Disallow: /private/\n"
                                  "/private/open\tallowed\tline 3: Allow: /private/open$\n"
                                  "/private/open/more\tdisallowed\tline 2: Disallow: /private/\n"
                                  "https://e.com/\tallowed\tno rule\n"));
        QVERIFY2(run.err.contains("line 4: no ':'"), qPrintable(run.err));

        // A robots file that is not there gives 1; no address to check, or an unknown "test" verb,
        // gives a usage error, 2.
        QCOMPARE(f.cli({"robots", "check", f.path("missing.txt"), "x", "/"}).status, 1);
        QCOMPARE(f.cli({"robots", "check", f.path("robots.txt"), "x"}).status, 2);
        QCOMPARE(f.cli({"robots", "test", f.path("robots.txt"), "x", "/"}).status, 2);
    }

    void siteCheckPrintsALinePerPageAndExitsByTheWorst()
    {
        Fixture f;
        // With no addresses, only the project's own URL is checked, and it is ready, so the exit
        // status is 0.
        Run run = f.cli({"site", "check", f.path("p.orl")});
        QCOMPARE(run.status, 0);
        QCOMPARE(pageLines(run.out), QStringList{f.qurl("/") + "\tready\t"});
        QVERIFY2(run.out.contains("# " + QString::fromStdString(f.site().origin())), qPrintable(run.out));
        QVERIFY2(run.out.contains("robots.txt names no sitemap"), qPrintable(run.out));

        // One not-ready page makes the exit status 1. /private/p is judged from robots.txt alone,
        // both for the crawlers and for this program, and its hit count of 0 shows it was never
        // fetched.
        run = f.cli({"site", "check", f.path("p.orl"), f.qurl("/"), f.qurl("/noindex"), f.qurl("/private/p")});
        QCOMPARE(run.status, 1);
        QCOMPARE(pageLines(run.out),
                 (QStringList{f.qurl("/") + "\tready\t", f.qurl("/noindex") + "\tnot ready\tnoindex in <meta name=\"robots\">",
                              f.qurl("/private/p") + "\tnot ready\tblocked for *, Googlebot, Bingbot and YandexBot by "
                                                     "robots.txt line 2: Disallow: /private/; not fetched: robots.txt "
                                                     "line 2 keeps this program out: Disallow: /private/"}));
        QCOMPARE(f.site().hitsOf("/private/p"), 0);

        // A page that answers 503 cannot be judged for now, giving 75. Together with a not-ready
        // page the status is 1 instead (keptResultsSpareTheSite), so not ready outranks 75.
        QCOMPARE(f.cli({"site", "check", f.path("p.orl"), f.qurl("/busy")}).status, 75);
    }

    void everyRequestNamesTheSiteCheck()
    {
        Fixture f;
        // A sitemap listing only the home page, given with --sitemap, must be fetched exactly
        // once.
        f.site().setPage("/sitemap.xml", {200, "<urlset><url><loc>" + f.url("/") + "</loc></url></urlset>",
                                          "application/xml", {}, 0});
        const Run run = f.cli({"site", "check", f.path("p.orl"), "--sitemap", f.qurl("/sitemap.xml")});
        QCOMPARE(run.status, 0);
        QCOMPARE(f.site().hitsOf("/sitemap.xml"), 1);
        // The user agent of every request the server saw, robots.txt and sitemap included, must
        // start with Orlavo2000/.
        for (const SiteServer::Hit& h : f.site().hits())
            QVERIFY2(QString::fromStdString(h.userAgent).startsWith("Orlavo2000/"), (h.path + ": " + h.userAgent).c_str());
    }

    void jsonForMachines()
    {
        Fixture f;
        // --json writes one document holding a pages array, each entry with address, verdict,
        // reasons, a per-crawler verdict and the fetched chain with its statuses, and a sites
        // array with counts and the robots.txt note.
        const Run run = f.cli({"site", "check", f.path("p.orl"), "--json", f.qurl("/noindex")});
        QCOMPARE(run.status, 1);
        const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const QJsonObject page = doc["pages"].toArray().at(0).toObject();
        QCOMPARE(page["address"].toString(), f.qurl("/noindex"));
        QCOMPARE(page["verdict"].toString(), QString("not ready"));
        QCOMPARE(page["reasons"].toArray().at(0).toString(), QString("noindex in <meta name=\"robots\">"));
        QCOMPARE(page["crawlers"].toObject()["Googlebot"].toString(), QString("not ready"));
        QCOMPARE(page["chain"].toArray().at(0).toObject()["status"].toInt(), 200);
        const QJsonObject site = doc["sites"].toArray().at(0).toObject();
        QCOMPARE(site["pages"].toInt(), 1);
        QCOMPARE(site["notReady"].toInt(), 1);
        QCOMPARE(site["robots"].toString(), QString("robots.txt answers 200"));
    }

    void keptResultsSpareTheSite()
    {
        Fixture f;
        // The first run fetches /noindex once and gets 503 from /busy, so it ends with 1.
        QCOMPARE(f.cli({"site", "check", f.path("p.orl"), f.qurl("/noindex"), f.qurl("/busy")}).status, 1);
        QCOMPARE(f.site().hitsOf("/noindex"), 1);
        // Within the age, a kept result stands; what could not be checked is tried again.
        const Run again = f.cli({"site", "check", f.path("p.orl"), "--max-age", "1", f.qurl("/noindex"), f.qurl("/busy")});
        QCOMPARE(again.status, 1);
        QCOMPARE(f.site().hitsOf("/noindex"), 1);
        QCOMPARE(f.site().hitsOf("/busy"), 2);
        QVERIFY2(again.out.contains("(kept from "), qPrintable(again.out));
        // Without an age, every page is fetched again.
        f.cli({"site", "check", f.path("p.orl"), f.qurl("/noindex")});
        QCOMPARE(f.site().hitsOf("/noindex"), 2);
    }

    void badInput()
    {
        Fixture f;
        // No project, a --max-age that is not a number and an unknown option are usage errors (2).
        // A project or --list file that does not exist fails with 1.
        QCOMPARE(f.cli({"site", "check"}).status, 2);
        QCOMPARE(f.cli({"site", "check", f.path("p.orl"), "--max-age", "soon"}).status, 2);
        QCOMPARE(f.cli({"site", "check", f.path("p.orl"), "--frobnicate"}).status, 2);
        const Run missing = f.cli({"site", "check", f.path("none.orl")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.contains("no project file"));
        QCOMPARE(f.cli({"site", "check", f.path("p.orl"), "--list", f.path("no-list.txt")}).status, 1);
        // An address that is not http or https is not a usage error: it becomes a not-ready page
        // line on out, with exit 1.
        const Run odd = f.cli({"site", "check", f.path("p.orl"), "mailto:someone@example.com"});
        QCOMPARE(odd.status, 1);
        QVERIFY2(odd.out.contains("not an http or https address"), qPrintable(odd.out));
    }
};

QTEST_GUILESS_MAIN(TestSiteCheckCli)
#include "test_site_check_cli.moc"
