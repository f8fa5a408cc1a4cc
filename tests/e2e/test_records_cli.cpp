// orlavo-cli's commands that read the database: the first of them moves the
// files of earlier versions in and says so once; `pages` joins what is known
// of each page, `history` lists the runs.

#include "tests/e2e/cli_run.h"
#include "core/indexnow/ledger.h"
#include "core/run/run_history.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>

namespace indexnow = orlavo::indexnow;
using namespace std::chrono;

namespace {

using Run = orlavo::test::CliRun;

// A temporary folder holding the data folder and the project files, removed along with the
// fixture.
class Fixture
{
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // data/orlavo2000 is where the earlier version's record files are placed; the first command
    // moves them in.
    QString dataFile(const char* name) const { return path(QStringLiteral("data/orlavo2000/") + QLatin1String(name)); }

    void write(const QString& file, const std::string& text) const
    {
        // Parent folders are made first; write failures are not reported, so a failed write shows
        // only as a later check failing.
        QDir().mkpath(QFileInfo(file).absolutePath());
        std::ofstream(file.toStdString(), std::ios::binary) << text;
    }

    // Every run gets the fixture's data folder, so the runs in one test share the same records.
    Run cli(const QStringList& args) const { return orlavo::test::runCli(path(QStringLiteral("data")), args); }

private:
    QTemporaryDir m_dir;
};

// The files an earlier version left: a run, an IndexNow send and a site check of /a.
void writeEarlierFiles(const Fixture& f)
{
    orlavo::HistoryEntry run;
    run.runId = "2026-12-01T10:00:00.000+00:00";
    run.time = "2026-12-01T10:00:00+00:00";
    run.projectFile = "/home/ann/site.orl";
    run.engineNumber = 3;
    run.name = "Engine 3";
    run.outcome = orlavo::Outcome::Answered;
    f.write(f.dataFile("runs.csv"), std::string(orlavo::historyHeader) + orlavo::historyLine(run));

    indexnow::LedgerRecord sent;
    // 2026-12-01 at 11:00 UTC, which comes back as indexNowSent "2026-12-01T11:00:00Z".
    sent.time = sys_days(year{2026} / 12 / 1) + hours(11);
    sent.endpoint = "https://api.indexnow.org/indexnow";
    sent.host = "example.com";
    sent.urlCount = 1;
    sent.status = 200;
    sent.answerClass = indexnow::AnswerClass::Received;
    // The ledger holds only a digest of the address; pages finds /a by this digest.
    sent.urlDigests = {indexnow::urlDigest("https://example.com/a")};
    f.write(f.dataFile("indexnow-ledger.tsv"), indexnow::formatLedgerLine(sent) + "\n");

    // Seconds since the epoch for 09:00 that day lead the CSV row and come back as checked
    // "2026-12-01T09:00:00Z".
    const auto checked = duration_cast<seconds>((sys_days(year{2026} / 12 / 1) + hours(9)).time_since_epoch()).count();
    f.write(f.dataFile("site-check.csv"),
            std::to_string(checked) + ",https://example.com/a,not ready,\"noindex in X-Robots-Tag\"\n");
}

} // namespace

class TestRecordsCli : public QObject
{
    Q_OBJECT
private slots:
    void theFirstCommandMovesEarlierFilesInAndSaysSoOnce()
    {
        Fixture f;
        writeEarlierFiles(f);
        f.write(f.path(QStringLiteral("p.orl")), "[User Info]\r\nURL=https://EXAMPLE.com/\r\n");

        const Run first = f.cli({QStringLiteral("pages"), f.path(QStringLiteral("p.orl")), QStringLiteral("--json")});
        QCOMPARE(first.status, 0);
        // "moved 3 records" counts one record from each of the three earlier files.
        QVERIFY2(first.err.contains(QStringLiteral("Records are now kept in")) && first.err.contains(QStringLiteral("moved 3 records")),
                 qPrintable(first.err));
        for (const char* name : {"runs.csv", "indexnow-ledger.tsv", "site-check.csv"}) {
            QVERIFY2(!QFile::exists(f.dataFile(name)), name);
            // Each earlier file is renamed with an ".imported" suffix, so it is not found again at
            // its old name.
            QVERIFY2(QFile::exists(f.dataFile(name) + QStringLiteral(".imported")), name);
        }
        const QJsonArray pages = QJsonDocument::fromJson(first.out.toUtf8()).array();
        QCOMPARE(pages.size(), 1);
        const QJsonObject a = pages.at(0).toObject();
        QCOMPARE(a[QStringLiteral("address")].toString(), QStringLiteral("https://example.com/a"));
        QCOMPARE(a[QStringLiteral("siteCheck")].toString(), QStringLiteral("not ready"));
        QCOMPARE(a[QStringLiteral("reasons")].toString(), QStringLiteral("noindex in X-Robots-Tag"));
        QCOMPARE(a[QStringLiteral("checked")].toString(), QStringLiteral("2026-12-01T09:00:00Z"));
        QCOMPARE(a[QStringLiteral("indexNowSent")].toString(), QStringLiteral("2026-12-01T11:00:00Z"));
        QCOMPARE(a[QStringLiteral("indexNowStatus")].toInt(), 200);
        QCOMPARE(a[QStringLiteral("indexNowAnswer")].toString(), QStringLiteral("received"));

        // Told once: the next command finds the records in place.
        const Run history = f.cli({QStringLiteral("history")});
        QCOMPARE(history.status, 0);
        // Empty error output on the second command shows the move message is given only once.
        QCOMPARE(history.err, QString());
        QVERIFY2(history.out.startsWith(QStringLiteral("2026-12-01T10:00:00.000+00:00\t/home/ann/site.orl\t")), qPrintable(history.out));

        const Run text = f.cli({QStringLiteral("pages"), f.path(QStringLiteral("p.orl"))});
        // The text form gives the JSON fields in the same order, parted by tabs, with "-" for each
        // field that has no value, and ends with a newline.
        QCOMPARE(text.out, QStringLiteral("https://example.com/a\tnot ready\tnoindex in X-Robots-Tag\t2026-12-01T09:00:00Z\t"
                                          "2026-12-01T11:00:00Z\t200\treceived\t-\t-\t-\t-\t-\t-\n"));
    }

    void pagesSaysWhatItNeeds()
    {
        Fixture f;
        f.write(f.path(QStringLiteral("p.orl")), "[User Info]\r\nURL=\r\n");
        const Run noSite = f.cli({QStringLiteral("pages"), f.path(QStringLiteral("p.orl"))});
        // Exit status 1 when the project cannot be used (empty URL, missing file), 2 when the
        // arguments are wrong (no project, the unknown "--xml").
        QCOMPARE(noSite.status, 1);
        QVERIFY2(noSite.err.contains(QStringLiteral("fill in URL on the Site Info page")), qPrintable(noSite.err));
        QCOMPARE(f.cli({QStringLiteral("pages")}).status, 2);
        QCOMPARE(f.cli({QStringLiteral("pages"), f.path(QStringLiteral("p.orl")), QStringLiteral("--xml")}).status, 2);
        const Run missing = f.cli({QStringLiteral("pages"), f.path(QStringLiteral("none.orl"))});
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("none.orl")), qPrintable(missing.err));
    }
};

QTEST_GUILESS_MAIN(TestRecordsCli)
#include "test_records_cli.moc"
