// The workspace's Overview: robots.txt, IndexNow's standing, the schedule and
// what the unattended announcements asked of the user, each line a link to
// the section that acts on it.
#include "window_with_history.h"

#include "core/announce/run_records.h"
#include "core/store/site_overview.h"
#include "tests/core/sample_send.h"
#include "ui/workspace/overview_section.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

namespace {

// Returns the wall-clock time in whole seconds since the epoch, so the rows seeded at t - 100 to t
// - 20 are moments old when the window reads them. That age is what lets the send at t - 60 count
// as "in the last 10 minutes".
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Gives the text of the section list's current item, or an empty string when no item is current.
// The list named "SectionList" must exist, because the pointer is used without a check.
QString shownSection(const orlavo::ui::MainWindow& window)
{
    auto* list = window.findChild<QListWidget*>(QStringLiteral("SectionList"));
    return list->currentItem() ? list->currentItem()->text() : QString();
}

} // namespace

// Qt Test runs each private slot below as its own case. Each case makes its own temporary folder,
// so no database or project carries over from one case to the next.
class TestWorkspaceOverview : public QObject
{
    Q_OBJECT
private slots:
    // Nothing known yet: each line says what to do first.
    void aNewSiteSaysWhatToDoFirst()
    {
        // The folder and everything in it are removed when the case ends.
        QTemporaryDir folder;
        WindowWithHistory h(folder.filePath(QStringLiteral("data")));
        // Only the URL is set: no project is saved, and no key, check, send or run exists. So each
        // line falls back to its hint of what to do first.
        h.window.findChild<QLineEdit*>(QStringLiteral("URL"))->setText(QStringLiteral("https://example.com/"));
        h.window.show();
        h.window.showWorkspace(QStringLiteral("overview"));
        const QString text = h.window.findChild<orlavo::ui::OverviewSection*>()->plainText();
        // Each hint must appear word for word; the embedded newline ties the "robots.txt" heading
        // to the line under it. On failure the message prints the hint followed by the whole
        // Overview text.
        for (const char* hint : {"robots.txt\nNot read yet: check the site.", "No page of this site is known yet: check the site.",
                                 "No key yet: generate one.", "Sign in to Google to see what it has indexed.",
                                 "Save the project to announce it automatically."})
            QVERIFY2(text.contains(QString::fromUtf8(hint)), qPrintable(hint + (QStringLiteral("\n") + text)));
    }

    // Seeds a saved project with a key, robots findings, one send and one ended announcement run
    // with three notices. It then checks that the Overview reports each of these and links each
    // notice to its section.
    void whatIsKeptAndWhatNeedsTheUserLinksWhereItIsMended()
    {
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("data"));
        const QString project = folder.filePath(QStringLiteral("site.orl"));
        {
            // The inner braces close the file before the window opens it; the lines use CRLF
            // endings in the project's section=key form.
            QFile file(project);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[User Info]\r\nURL=https://example.com/\r\n[IndexNow]\r\nKey=0123456789abcdef0123456789abcdef\r\n");
        }
        // A single time t orders every event: robots read at t - 100, send at t - 60, run from t -
        // 30 to t - 20.
        const std::int64_t t = now();
        {
            // The database lives only inside these braces, so it is destroyed before the window
            // opens the same data folder.
            orlavo::store::Database db(orlavo::store::databaseFile(orlavo::ui::toPath(data)));
            // The first reachable sitemap and its status come back in the Overview as "names 1
            // sitemap: … (the first reachable (answers 200))".
            orlavo::store::keepRobotsFindings(db, "https://example.com/",
                                              {t - 100, "read", "robots.txt answers 200: its rules apply",
                                               {"https://example.com/sitemap.xml"}, "reachable (answers 200)"});
            // Two addresses received with 200 give "200 received, 2 addresses". Being 60 seconds
            // old, the send also gives "2 pages taken in the last 10 minutes".
            recordSend(db, orlavo::test::sampleSend(t - 60, orlavo::indexnow::AnswerClass::Received, 200,
                                                    {"https://example.com/a", "https://example.com/b"}),
                       {"https://example.com/a", "https://example.com/b"});
            orlavo::announce::AnnounceRun run;
            run.id = orlavo::announce::startRun(db, project.toStdString(), t - 30, false);
            run.endedAt = t - 20;
            // The status and the first summary line are shown together as "exit status 75: pages
            // taken: 2".
            run.status = 75;
            run.summary = "pages taken: 2\nindexnow: sent 0";
            // Each notice is listed under "Needs you"; their order here is the order of the links
            // checked further down.
            run.needsUser = {"IndexNow: the key file https://example.com/0123.txt answers 404",
                             "Google: sign in again (orlavo-cli google signin)",
                             "The site did not answer: none of 2 pages could be checked."};
            orlavo::announce::endRun(db, run);
        }
        // The window is built on the data folder just filled, so the Overview reads the rows
        // written above.
        WindowWithHistory h(data);
        h.window.show();
        // Opening the project supplies the key. Since no key check has run, the line says "not
        // checked yet: press Check"; since no schedule is set, the run line says "Not automatic".
        h.window.openProjectFile(project);
        h.window.showWorkspace(QStringLiteral("overview"));
        auto* overview = h.window.findChild<orlavo::ui::OverviewSection*>();
        const QString text = overview->plainText();
        for (const char* part : {"names 1 sitemap: https://example.com/sitemap.xml (the first reachable (answers 200))",
                                 "key file: not checked yet: press Check",
                                 "200 received, 2 addresses",
                                 "2 pages taken in the last 10 minutes, held back until",
                                 "Not automatic: set a schedule in the Runs section.",
                                 "exit status 75: pages taken: 2",
                                 "Needs you\nIndexNow: the key file https://example.com/0123.txt answers 404",
                                 "Needs you\nGoogle: sign in again",
                                 "Needs you\nThe site did not answer"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(part + (QStringLiteral("\n") + text)));

        // Each notice links to the section where it is mended.
        auto* lines = h.window.findChild<QLabel*>(QStringLiteral("OverviewLines"));
        // Collects the target of every "section:" link in the label's rich text, in the order the
        // links appear.
        QStringList links;
        static const QRegularExpression href(QStringLiteral("href='section:([^']*)'"));
        for (auto it = href.globalMatch(lines->text()); it.hasNext();)
            links << it.next().captured(1);
        QVERIFY(links.size() >= 4);
        // Takes the three links just before the last one. With 7 links, mid(3, 3) yields links 3,
        // 4 and 5. These must be the notices' sections, in the order the notices were recorded.
        QCOMPARE(links.mid(links.size() - 4, 3), QStringList({"indexnow", "google", "site-check"}));
        // Emitting the label's signal directly acts as a click on the Google link; the window must
        // then make Google the current section.
        emit lines->linkActivated(QStringLiteral("section:google"));
        QCOMPARE(shownSection(h.window), QStringLiteral("Google"));
    }
};

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(TestWorkspaceOverview)
#include "test_workspace_overview.moc"
