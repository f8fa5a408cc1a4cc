// orlavo-cli's IndexNow commands against a loopback server playing the site
// and the endpoint.

#include "tests/e2e/cli_run.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "tests/e2e/indexnow_server.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using orlavo::test::IndexNowServer;
namespace site_check = orlavo::site_check;
namespace store = orlavo::store;

namespace {

const std::string Key = "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3y00";

QByteArray gzip(const QByteArray& bytes)
{
    QProcess p;
    p.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    p.write(bytes);
    p.closeWriteChannel();
    if (!p.waitForFinished(10000))
        qFatal("gzip did not finish");
    return p.readAllStandardOutput();
}

using Run = orlavo::test::CliRun;

class Fixture
{
public:
    Fixture()
    {
        m_server.setFile("/" + Key + ".txt", {Key, "text/plain", 200, {}});
        m_server.setFile("/sitemap.xml",
                         {"<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                          "<url><loc>" + m_server.origin() + "/a</loc><lastmod>2026-01-01</lastmod></url>"
                          "<url><loc>" + m_server.origin() + "/b?x=1&amp;y=\"2\"</loc></url></urlset>",
                          "application/xml", 200, {}});
        writeProject(Key, "");
    }

    void writeProject(const std::string& key, const std::string& keyLocation)
    {
        std::ofstream(path("p.orl").toStdString(), std::ios::binary)
            << "[User Info]\r\nURL=" << m_server.origin() << "/\r\n[IndexNow]\r\nKey=" << key
            << "\r\nKeyLocation=" << keyLocation << "\r\nEndpoint=" << m_server.endpoint()
            << "\r\nSitemap=" << m_server.origin() << "/sitemap.xml\r\n";
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    Run cli(const QStringList& args)
    {
        return orlavo::test::runCli(m_dir.filePath(QStringLiteral("data")), QStringList{QStringLiteral("indexnow")} + args);
    }

    IndexNowServer& server() { return m_server; }

private:
    QTemporaryDir m_dir;
    IndexNowServer m_server;
};

} // namespace

class TestIndexNowCli : public QObject
{
    Q_OBJECT
private slots:
    void sendsTheSitemapsAddressesInOneBodyAndKeepsThemInTheLedger()
    {
        Fixture f;
        const Run run = f.cli({QStringLiteral("send"), f.path("p.orl")});
        QCOMPARE(run.status, 0);
        const auto posts = f.server().posts();
        QCOMPARE(posts.size(), std::size_t{1});
        QCOMPARE(posts[0].contentType, std::string("application/json; charset=utf-8"));
        const std::string o = f.server().origin();
        QCOMPARE(posts[0].body, "{\"host\":\"127.0.0.1:" + o.substr(o.rfind(':') + 1) + "\",\"key\":\"" + Key
                                    + "\",\"urlList\":[\"" + o + "/a\",\"" + o + "/b?x=1&y=%222%22\"]}");
        QVERIFY2(run.out.contains(QStringLiteral("\t200\tReceived")), qPrintable(run.out));
        QCOMPARE(f.server().fetches("/" + Key + ".txt"), 1);
        {
            store::Database db((f.path("data") + QStringLiteral("/orlavo2000/orlavo.db")).toStdString());
            QCOMPARE(db.sql().execAndGet("SELECT count(*) FROM indexnow_send_addresses").getInt(), 2);
        }

        // The same addresses again at once: held back (not refused), unless insisted on.
        const Run again = f.cli({QStringLiteral("send"), f.path("p.orl")});
        QCOMPARE(again.status, 0);
        QVERIFY2(again.out.contains(QStringLiteral("nothing to send: every address is held back")), qPrintable(again.out));
        QVERIFY2(again.err.contains(QStringLiteral("less than 10 minutes")), qPrintable(again.err));
        QVERIFY2(again.err.contains(QStringLiteral("--insist")), qPrintable(again.err));
        QCOMPARE(f.server().posts().size(), std::size_t{1});
        QCOMPARE(f.cli({QStringLiteral("send"), f.path("p.orl"), QStringLiteral("--insist")}).status, 0);
        QCOMPARE(f.server().posts().size(), std::size_t{2});

        // Only changed: /a's sitemap date is older than its last send; /b has none.
        const Run changed = f.cli({QStringLiteral("send"), f.path("p.orl"), QStringLiteral("--insist"),
                                   QStringLiteral("--only-changed")});
        QCOMPARE(changed.status, 0);
        QVERIFY2(changed.err.contains(QStringLiteral("/a: Not sent: unchanged since it was last received")),
                 qPrintable(changed.err));
        QCOMPARE(f.server().posts().size(), std::size_t{3});
        QVERIFY(f.server().posts()[2].body.ends_with("\"urlList\":[\"" + o + "/b?x=1&y=%222%22\"]}"));
    }

    void previewPrintsTheExactBodiesAndSendsNothing()
    {
        Fixture f;
        const std::string o = f.server().origin();
        const Run run = f.cli({QStringLiteral("preview"), f.path("p.orl"), QString::fromStdString(o + "/x"),
                               QStringLiteral("ftp://elsewhere/"), QString::fromStdString("http://localhost" + o.substr(o.rfind(':')) + "/y")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("# left out: ftp://elsewhere/: Not sent: not an http or https address")),
                 qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("# 2 addresses, 2 requests")));
        QVERIFY(run.out.contains(QString::fromStdString("\n{\"host\":\"127.0.0.1" + o.substr(o.rfind(':')) + "\",\"key\":\""
                                                        + Key + "\",\"urlList\":[\"" + o + "/x\"]}\n")));
        QVERIFY(run.out.contains(QStringLiteral("\"host\":\"localhost")));
        QVERIFY(f.server().posts().empty());
        // Decided as a send decides: each host's key file checked.
        QCOMPARE(f.server().fetches("/" + Key + ".txt"), 2);
    }

    void pagesTheSiteCheckFoundNotReadyAreLeftOutUnlessIncluded()
    {
        Fixture f;
        const std::string o = f.server().origin();
        {
            store::Database db((f.path("data") + QStringLiteral("/orlavo2000/orlavo.db")).toStdString());
            site_check::CheckStore kept;
            kept.put(site_check::PageVerdict{o + "/x", site_check::Readiness::NotReady, {"answers 404"}, {}, {}}, 1000);
            kept.put(site_check::PageVerdict{o + "/y", site_check::Readiness::Ready, {}, {}, {}}, 1000);
            kept.save(db);
        }
        const QStringList pages{QString::fromStdString(o + "/x"), QString::fromStdString(o + "/y")};
        Run run = f.cli(QStringList{QStringLiteral("preview"), f.path("p.orl")} + pages);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QString::fromStdString(
                     "# left out: " + o + "/x: ")
                     + "not ready by the site check of 1970-01-01T00:16:40Z: answers 404 "
                       "(give --include-not-ready to send it anyway)"),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("# 1 address,")), qPrintable(run.out));
        run = f.cli(QStringList{QStringLiteral("preview"), f.path("p.orl"), QStringLiteral("--include-not-ready")} + pages);
        QVERIFY2(run.out.contains(QStringLiteral("# 2 addresses")), qPrintable(run.out));
    }

    void previewRefusesWhatSendWouldRefuse()
    {
        Fixture f;
        f.server().setFile("/" + Key + ".txt", {"", "text/plain", 404, {}});
        const Run run = f.cli({QStringLiteral("preview"), f.path("p.orl"), QString::fromStdString(f.server().origin() + "/x")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains(QStringLiteral("1 address: would not be sent: Not sent: Key file not found")),
                 qPrintable(run.out));
        QVERIFY(!run.out.contains(QStringLiteral("{\"host\"")));
        QVERIFY(f.server().posts().empty());
    }

    void readsEverySitemapFormByContent_data()
    {
        // ORIGIN stands for the loopback site's origin.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("packed");
        QTest::addColumn<QString>("form");
        const QByteArray text = "\xEF\xBB\xBFORIGIN/1\r\n\r\nORIGIN/2\r\n";
        QTest::newRow("text") << text << false << "text sitemap";
        QTest::newRow("text gzip") << text << true << "text sitemap";
        QTest::newRow("rss") << QByteArray("<rss version=\"2.0\"><channel><item><link>ORIGIN/1</link></item>"
                                           "<item><link>ORIGIN/2</link></item></channel></rss>")
                             << false << "RSS feed";
        QTest::newRow("atom") << QByteArray("<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><link href=\"ORIGIN/1\"/>"
                                            "</entry><entry><link href=\"ORIGIN/2\"/></entry></feed>")
                              << true << "Atom feed";
    }

    void readsEverySitemapFormByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, packed);
        QFETCH(QString, form);
        Fixture f;
        const QByteArray origin = QByteArray::fromStdString(f.server().origin());
        bytes.replace("ORIGIN", origin);
        // A name that says nothing of the form.
        QFile file(f.path("feed.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(packed ? gzip(bytes) : bytes);
        file.close();
        const Run run = f.cli({QStringLiteral("preview"), f.path("p.orl"), QStringLiteral("--sitemap"), f.path("feed.bin")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("as %1: 2 addresses.").arg(form)), qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("\"urlList\":[\"%1/1\",\"%1/2\"]").arg(QString::fromUtf8(origin))),
                 qPrintable(run.out));
    }

    void messagesShowTheValueMaskedAndShort()
    {
        Fixture f;
        Run run = f.cli({QStringLiteral("preview"), f.path("p.orl"), QStringLiteral("--endpoint"),
                         QStringLiteral("api.example/indexnow")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("The endpoint \"api.example/indexnow\" is not a valid address")),
                 qPrintable(run.err));
        const QString longOne = QStringLiteral("https://example.com/") + QString(3000, QLatin1Char('a'));
        run = f.cli({QStringLiteral("preview"), f.path("p.orl"), QStringLiteral("https://me:secret@example.com/a"), longOne,
                     QString::fromStdString(f.server().origin() + "/x")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("# left out: https://me:***@example.com/a: ")), qPrintable(run.out));
        QVERIFY(!run.out.contains(QStringLiteral("secret")));
        QVERIFY2(run.out.contains(QStringLiteral("... [3,020 characters]: Not sent: 2,048 characters long")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("# 1 address, 1 request to ")), qPrintable(run.out));
        for (const QString& control : {QStringLiteral("Generate"), QStringLiteral("Save key file"), QStringLiteral("press ")})
            QVERIFY(!run.out.contains(control) && !run.err.contains(control));
    }

    void aKilledSendHasPrintedWhatItDid()
    {
        // Two hosts, two requests; the second answer is slow, and the run is
        // killed while it waits: the first request's line is out already.
        Fixture f;
        const std::string o = f.server().origin();
        f.server().setAnswer({200, {}, "", std::chrono::milliseconds(5000)});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), f.path("data"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORLAVO_CLI), {QStringLiteral("indexnow"), QStringLiteral("send"), f.path("p.orl"),
                                            QString::fromStdString(o + "/a"),
                                            QString::fromStdString("http://localhost" + o.substr(o.rfind(':')) + "/b")});
        QTRY_COMPARE_WITH_TIMEOUT(f.server().posts().size(), std::size_t{2}, 20000);
        QTest::qWait(200);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("\t1 address\t200\tReceived")), qPrintable(out));
    }

    void checkEndsWithAMessageWhenTheSiteIsDown()
    {
        Fixture f;
        // A port nobody listens on.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        std::ofstream(f.path("down.orl").toStdString(), std::ios::binary)
            << "[User Info]\r\nURL=http://127.0.0.1:" << port << "/\r\n[IndexNow]\r\nKey=" << Key << "\r\n";
        const Run run = f.cli({QStringLiteral("check"), f.path("down.orl")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains(QStringLiteral("error: Connection refused")), qPrintable(run.out + run.err));
    }

    void keyFileFaultsAreEachReported_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("says");
        const QString key = QString::fromStdString(Key);
        QTest::newRow("good") << key << "text/plain" << 200 << "" << 0 << "ok: ";
        QTest::newRow("not found") << "" << "" << 404 << "" << 1 << "Key file not found";
        QTest::newRow("redirected") << "" << "text/plain" << 301 << "https://www.example.com/k.txt" << 1
                                    << "redirected (status 301) to https://www.example.com/k.txt";
        QTest::newRow("html") << "<!DOCTYPE html><p>login" << "text/html" << 200 << "" << 1 << "HTML page";
        QTest::newRow("wrong content") << "anotherkey123" << "text/plain" << 200 << "" << 1 << "holds \"anotherkey123\"";
        QTest::newRow("bom") << QStringLiteral("\uFEFF") + key << "text/plain" << 200 << "" << 1 << "byte-order mark";
        QTest::newRow("line break") << key + "\n" << "text/plain" << 200 << "" << 0 << "warning: The key file has a line break";
    }

    void keyFileFaultsAreEachReported()
    {
        QFETCH(QString, body);
        QFETCH(QString, type);
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(int, exit);
        QFETCH(QString, says);
        Fixture f;
        IndexNowServer::File file{body.toStdString(), type.toStdString(), status, {}};
        if (!location.isEmpty())
            file.headers.push_back({"Location", location.toStdString()});
        f.server().setFile("/" + Key + ".txt", file);
        const Run check = f.cli({QStringLiteral("check"), f.path("p.orl")});
        QCOMPARE(check.status, exit);
        QVERIFY2(check.out.contains(says), qPrintable(check.out + check.err));
        // A send checks first and sends nothing past a fault.
        const Run send = f.cli({QStringLiteral("send"), f.path("p.orl")});
        QCOMPARE(send.status, exit);
        QCOMPARE(f.server().posts().size(), std::size_t(exit == 0 ? 1 : 0));
        if (exit != 0)
            QVERIFY2(send.out.contains(QStringLiteral("not sent\tNot sent: ")), qPrintable(send.out));
    }

    void badInputIsRefusedWithTheFix()
    {
        Fixture f;
        f.writeProject("short", "");
        Run run = f.cli({QStringLiteral("send"), f.path("p.orl")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("shorter than 8 characters")), qPrintable(run.err));
        QCOMPARE(f.cli({QStringLiteral("send")}).status, 2);
        QCOMPARE(f.cli({QStringLiteral("send"), f.path("p.orl"), QStringLiteral("--bogus")}).status, 2);
        run = f.cli({QStringLiteral("check"), f.path("missing.orl")});
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains(QStringLiteral("no project file")));
        QVERIFY(f.server().posts().empty());
    }

    void refusalsExitOneAndTooManyRequestsIsNotRetriedEarly()
    {
        Fixture f;
        f.server().setAnswer({403, {}, ""});
        Run run = f.cli({QStringLiteral("send"), f.path("p.orl")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains(QStringLiteral("\t403\tKey not valid")), qPrintable(run.out));

        f.server().setAnswer({429, {{"Retry-After", "120"}}, ""});
        run = f.cli({QStringLiteral("send"), f.path("p.orl")});
        QCOMPARE(run.status, 75);
        QVERIFY2(run.out.contains(QStringLiteral("\t429\tToo many requests")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("try again after")));
        QCOMPARE(f.server().posts().size(), std::size_t{2});

        // At once again, even insisting: the endpoint is not asked before its time.
        f.server().setAnswer({200, {}, ""});
        run = f.cli({QStringLiteral("send"), f.path("p.orl"), QStringLiteral("--insist")});
        QCOMPARE(run.status, 75);
        QVERIFY2(run.out.contains(QStringLiteral("not sent\tNot sent: this endpoint asked to wait until")), qPrintable(run.out));
        QCOMPARE(f.server().posts().size(), std::size_t{2});
    }
};

QTEST_GUILESS_MAIN(TestIndexNowCli)
#include "test_indexnow_cli.moc"
