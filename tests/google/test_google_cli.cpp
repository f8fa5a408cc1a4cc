// orlavo-cli's google commands, run in-process against the loopback stand-in
// (the program itself reaches Google only).

#include "core/google/quota_ledger.h"
#include "tests/google/browser_step.h"
#include "tests/e2e/captured_output.h"
#include "tests/google/fake_secret_store.h"
#include "tests/google/google_stand_in.h"
#include "core/store/database.h"
#include "tools/cli_google.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fstream>

using namespace orlavo;
using orlavo::test::GoogleStandIn;

namespace {

// A 403 with no details reason, expected to be worded as "no permission on the property".
constexpr const char* NoPermission =
    R"({"error":{"code":403,"message":"User does not have sufficient permission"}})";

// Client file for an installed app, using the GoogleStandIn's id and secret. Sign-in output must
// still start at the GoogleStandIn origin, so the auth_uri written here is not what the command
// follows.
std::string clientFile()
{
    return std::string(R"({"installed":{"client_id":")") + GoogleStandIn::ClientId + R"(","client_secret":")"
        + GoogleStandIn::ClientSecret + R"(","auth_uri":"https://accounts.google.com/o/oauth2/auth"}})";
}

// status stays -1 unless runGoogle returned.
struct Run
{
    int status = -1;
    std::string out, err;
};

} // namespace

class TestGoogleCli : public QObject
{
    Q_OBJECT
private slots:
    // Before each test: a fresh GoogleStandIn, an empty store, a new client file, and a project
    // with no Google property. m_database is not reset and persists across test functions.
    void init()
    {
        m_standIn = std::make_unique<GoogleStandIn>();
        m_store = test::FakeSecretStore();
        m_usedStoreFile.clear();
        std::ofstream(path("client.json").toStdString())
            << clientFile();
        writeProject("");
    }

    void signInThenEveryCommand()
    {
        const Run in = cli({"signin", path("client.json").toStdString()});
        QCOMPARE(in.status, 0);
        QVERIFY(in.out.find(m_standIn->origin() + "/auth?") == 0);
        QVERIFY2(in.err.find("kept in the test's store") != std::string::npos, in.err.c_str());
        QVERIFY(!m_store.secret.isEmpty());

        Run r = cli({"sites"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, std::string("sc-domain:example.com\tOwner\n"));

        r = cli({"sitemaps", path("p.orl").toStdString()});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.find("property sc-domain:example.com") != std::string::npos);
        QVERIFY(r.out.find("https://example.com/sitemap.xml\t2026-12-01T10:00:00Z\tread") == 0);

        r = cli({"submit-sitemap", path("p.orl").toStdString()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, std::string("submitted\thttps://www.example.com/sitemap.xml\n"));

        r = cli({"inspect", path("p.orl").toStdString(), "https://example.com/a", "https://other.test/"});
        // Exit status 1 because one address failed.
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.find("https://example.com/a\tpass\tSubmitted and indexed\t") == 0);
        QVERIFY(r.out.find("https://other.test/\terror\tThe address https://other.test/ does not belong") != std::string::npos);
        // One inspection was sent (the foreign address is refused unsent), leaving 1999.
        QVERIFY2(r.err.find("1999 inspections of sc-domain:example.com left today") != std::string::npos, r.err.c_str());

        r = cli({"signout"});
        QCOMPARE(r.status, 0);
        QVERIFY(m_store.secret.isEmpty());
        QCOMPARE(m_standIn->revoked().size(), size_t(1));
        r = cli({"sites"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.find("Not signed in") != std::string::npos);
    }

    void exitStatuses()
    {
        QCOMPARE(cli({"signin", path("client.json").toStdString()}).status, 0);
        // The project's own choice is used as it stands.
        writeProject("https://www.example.com/");
        m_standIn->queueAnswer({403, NoPermission, {}});
        Run r = cli({"sitemaps", path("p.orl").toStdString()});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.find("no permission on the property") != std::string::npos);
        QCOMPARE(m_standIn->callsTo("/webmasters").back().target,
                 std::string("/webmasters/v3/sites/https%3A%2F%2Fwww.example.com%2F/sitemaps"));

        m_standIn->queueAnswer({503, "", {{"Retry-After", "60"}}});
        QCOMPARE(cli({"submit-sitemap", path("p.orl").toStdString(), "https://www.example.com/s.xml"}).status, 75);

        // Usage errors exit with 2: missing or extra arguments, an unknown flag, or an unknown
        // command.
        for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
                 {}, {"signin"}, {"sites", "x"}, {"inspect"}, {"inspect", "p", "--bogus"}, {"nonsense"}})
            QCOMPARE(cli(bad).status, 2);
        // Missing files are run-time failures with exit 1, not usage errors.
        QCOMPARE(cli({"signin", path("missing.json").toStdString()}).status, 1);
        QCOMPARE(cli({"sitemaps", path("missing.orl").toStdString()}).status, 1);
    }

    void aStoreThatRefusesIsSaidAndThePrivateFileIsChosenExplicitly()
    {
        m_store.refuse = true;
        Run r = cli({"signin", path("client.json").toStdString()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find("No secret store") != std::string::npos, r.err.c_str());
        // The error must point to --store-file. With that flag, makeStore receives the given path.
        QVERIFY(r.err.find("--store-file") != std::string::npos);

        const std::string file = path("signin").toStdString();
        r = cli({"--store-file", file, "signin", path("client.json").toStdString()});
        QCOMPARE(r.status, 0);
        QCOMPARE(m_usedStoreFile, file);
    }

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    void writeProject(const std::string& property)
    {
        // Binary mode writes the \r\n line ends as given, with no translation.
        std::ofstream f(path("p.orl").toStdString(), std::ios::binary);
        f << "[User Info]\r\nURL=https://www.example.com/\r\n";
        if (!property.empty())
            f << "[Google]\r\nProperty=" << property << "\r\n";
    }

    // Each run gets new temporary files for output. Without a store file, makeStore hands out a
    // handle onto m_store, so the secret persists across runs within one test.
    Run cli(const std::vector<std::string>& args)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        cli::GoogleContext context;
        context.endpoints = m_standIn->endpoints();
        context.makeStore = [this](const std::string& storeFile) -> std::unique_ptr<net::SecretStore> {
            if (!storeFile.empty()) {
                m_usedStoreFile = storeFile;
                return net::makePrivateFileStore(QString::fromStdString(storeFile));
            }
            return std::make_unique<test::StoreHandle>(m_store);
        };
        context.database = &m_database;
        std::vector<std::future<test::BrowserVisit>> visits;
        // Each consent page is visited through a future. All of them are waited for after
        // runGoogle returns, so none outlives the run.
        context.consentPageReady = [&visits](const QUrl& page) { visits.push_back(test::visitConsentPage(page)); };
        context.out = out;
        context.err = err;
        Run r;
        r.status = cli::runGoogle(args, context);
        for (auto& v : visits)
            test::finished(v);
        r.out = test::capturedText(out);
        r.err = test::capturedText(err);
        return r;
    }

    QTemporaryDir m_dir;
    // Built from m_dir, which must therefore be declared before it.
    store::Database m_database{m_dir.filePath(QStringLiteral("orlavo.db")).toStdString()};
    std::unique_ptr<GoogleStandIn> m_standIn;
    test::FakeSecretStore m_store;
    std::string m_usedStoreFile;
};

QTEST_GUILESS_MAIN(TestGoogleCli)
#include "test_google_cli.moc"
