// The Google Search Console window against the loopback stand-in: sign-in
// through the user's browser (played by the test), the property that fits
// the site, sitemaps, inspections, CSV.

#include "tests/google/browser_step.h"
#include "tests/google/fake_secret_store.h"
#include "tests/google/google_stand_in.h"
#include "tests/google/signed_in_session.h"
#include "tests/ui/recording_notifier.h"
#include "tests/ui/recording_opener.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/workspace/google_window.h"
#include "ui/main_window/main_window.h"
#include "ui/workspace/tools_windows_in_process.h"
#include "core/google/pacific_day.h"
#include "core/google/quota_ledger.h"
#include "core/store/database.h"
#include "core/run/tick_counter.h"

#include <QAction>
#include <QScreen>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace orlavo;
using orlavo::test::GoogleStandIn;

namespace {

// (Raw strings across lines confuse moc.)
constexpr const char* TwoSites = R"({"siteEntry":[{"siteUrl":"https://other.test/","permissionLevel":"siteOwner"},)"
                                 R"({"siteUrl":"sc-domain:example.com","permissionLevel":"siteFullUser"}]})";
// One inspection answer with verdict NEUTRAL. It is queued for the single inspection below, where
// the table shows it as "Not on Google" and the CSV keeps its coverage state.
constexpr const char* NotIndexed = R"({"inspectionResult":{"indexStatusResult":{"verdict":"NEUTRAL",)"
                                   R"("coverageState":"Discovered - currently not indexed"}}})";

std::string clientFile()
{
    return std::string(R"({"installed":{"client_id":")") + GoogleStandIn::ClientId + R"(","client_secret":")"
        + GoogleStandIn::ClientSecret + R"("}})";
}

// Opens the consent page as the user's browser would.
class BrowserOpener : public RecordingOpener
{
public:
    // Records every address as RecordingOpener does. Only addresses containing /auth? (the consent
    // page) also start a browser visit, parsed in strict mode.
    void open(const QString& address, Failed failed) override
    {
        RecordingOpener::open(address, failed);
        if (address.contains(QLatin1String("/auth?")))
            visits.push_back(test::visitConsentPage(QUrl(address, QUrl::StrictMode)));
    }
    // One future per consent page opened. Tests wait on these to check the listener's status and
    // to keep the visits from outliving the test.
    std::vector<std::future<test::BrowserVisit>> visits;
};

} // namespace

// now() always returns 1000, so any time read through this tick counter stands still in the tests
// that pass it in.
class StoppedTicks : public orlavo::TickCounter
{
public:
    std::uint64_t now() const override { return 1000; }
};

class TestGoogleWindow : public QObject
{
    Q_OBJECT
private slots:
    // Nothing the windows remember lands in the real configuration folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensFromToolsBesideTheMainWindowOnScreen()
    {
        QTemporaryDir dir;
        GoogleStandIn standIn;
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        StoppedTicks ticks;
        test::FakeSecretStore store;
        orlavo::store::Database database(dir.filePath(QStringLiteral("orlavo.db")).toStdString());
        ui::MainWindow main({.dialogs = dialogs,
                             .opener = opener,
                             .ticks = ticks,
                             .database = &database,
                             .tools = &ui::inProcessToolsWindows(),
                             .googleEndpoints = standIn.endpoints(),
                             .makeSecretStore = [&store] { return std::make_unique<test::StoreHandle>(store); }});
        // Placing the main window at the top-left of the available area leaves the most room to
        // its right for the workspace.
        const QRect screen = main.screen()->availableGeometry();
        main.move(screen.topLeft());
        main.show();
        main.findChild<QAction*>(QStringLiteral("GoogleSearchConsole1"))->trigger();
        auto* section = main.findChild<ui::GoogleWindow*>();
        QVERIFY(section && section->isVisible());
        // A section of the workspace, a window of its own beside the main window.
        QWidget* window = section->window();
        QCOMPARE(window->objectName(), QStringLiteral("SiteWorkspace"));
        QVERIFY(window != &main);
        // On failure, the message prints the workspace, screen, main window and minimum sizes so
        // the placement can be read off.
        QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6, main %7x%8, min %9x%10").arg(window->frameGeometry().x()).arg(window->frameGeometry().y()).arg(window->frameGeometry().width()).arg(window->frameGeometry().height()).arg(screen.x()).arg(screen.y()).arg(main.width()).arg(main.height()).arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height())));
        // No overlap is required only when there is room. For example, screen.right() 1919 minus a
        // main frame ending at 1000 leaves 919, so a 900-wide workspace must sit clear of the main
        // window.
        if (screen.right() - main.frameGeometry().right() >= window->width())
            QVERIFY(!window->frameGeometry().intersects(main.frameGeometry()));
        // Modeless: the main window still takes input.
        QVERIFY(!window->isModal());
        // No modal widget is active, so input still reaches the main window.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void signInPickSubmitInspectExport()
    {
        QTemporaryDir dir;
        GoogleStandIn standIn;
        standIn.setSites(TwoSites);
        const QString client = dir.filePath(QStringLiteral("client.json"));
        // The temporary ofstream flushes and closes at the end of this statement, before the
        // dialog hands the file over.
        std::ofstream(client.toStdString()) << clientFile();
        ScriptedDialogs dialogs;
        BrowserOpener opener;
        test::FakeSecretStore store;
        orlavo::store::Database database(dir.filePath(QStringLiteral("orlavo.db")).toStdString());
        ui::GoogleWindow window({.dialogs = dialogs,
                                 .opener = opener,
                                 .siteUrl = [] { return QStringLiteral("https://www.example.com/"); },
                                 .sitemap = [] { return QStringLiteral("https://www.example.com/sitemap.xml"); },
                                 .endpoints = standIn.endpoints(),
                                 .makeStore = [&store] { return std::make_unique<test::StoreHandle>(store); },
                                 .database = database});
        QSignalSpy edited(&window, &ui::GoogleWindow::settingsEdited);
        window.show();
        auto* status = window.findChild<QLabel*>(QStringLiteral("Status"));
        QTRY_VERIFY(window.findChild<QLabel*>(QStringLiteral("AccountStatus"))->text() == QLatin1String("Not signed in."));

        // The answer is queued before the click because the sign-in asks for the client file at
        // once.
        dialogs.fileAnswers << client;
        window.findChild<QPushButton*>(QStringLiteral("SignIn"))->click();
        // Checked without waiting: the click opens the consent page before it returns.
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(opener.opened[0].startsWith(QString::fromStdString(standIn.origin() + "/auth?")));
        // Signed in; the property that fits the site is picked and kept for the project.
        auto* property = window.findChild<QComboBox*>(QStringLiteral("Property"));
        QTRY_COMPARE(property->count(), 2);
        QTRY_COMPARE(property->currentData().toString(), QStringLiteral("sc-domain:example.com"));
        QCOMPARE(window.settings().Property, std::string("sc-domain:example.com"));
        QVERIFY(!edited.isEmpty());
        QVERIFY(!store.secret.isEmpty());
        // Each consent visit made by BrowserOpener got 200 from the listener.
        for (auto& v : opener.visits)
            QCOMPARE(test::finished(v).listenerStatus, 200);

        auto* sitemaps = window.findChild<QTableWidget*>(QStringLiteral("SitemapTable"));
        QTRY_COMPARE(sitemaps->rowCount(), 1);
        QCOMPARE(sitemaps->item(0, 7)->text(), QStringLiteral("9"));
        // Enter in the sitemap's field submits it.
        QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("SitemapAddress")), Qt::Key_Return);
        QTRY_VERIFY(status->text().startsWith(QLatin1String("Submitted https://www.example.com/sitemap.xml")));
        // The property goes into the path percent-encoded, so sc-domain:example.com becomes
        // sc-domain%3Aexample.com.
        QCOMPARE(standIn.callsTo("/webmasters/v3/sites/sc-domain%3Aexample.com/sitemaps/https").size(), size_t(1));
        // The list is read again after the submission; the answer queued below is the inspection's.
        QTRY_COMPARE(standIn.callsTo("/webmasters/v3/sites/sc-domain%3Aexample.com/sitemaps").size(), size_t(3));

        // The blank line is not an address, so only two rows come back.
        window.findChild<QPlainTextEdit*>(QStringLiteral("InspectAddresses"))
            ->setPlainText(QStringLiteral("https://www.example.com/a\n\nhttps://other.test/b\n"));
        standIn.queueAnswer({200, NotIndexed, {}});
        window.findChild<QPushButton*>(QStringLiteral("Inspect"))->click();
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("InspectionTable"));
        QTRY_COMPARE(table->rowCount(), 2);
        QTRY_VERIFY(status->text() == QLatin1String("Inspection done."));
        QVERIFY(table->isSortingEnabled());
        table->sortItems(0);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("https://other.test/b"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Not inspected"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Not on Google"));
        QVERIFY(!table->item(1, 1)->icon().isNull());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("QuotaLeft"))->text(),
                 QStringLiteral("1999 of 2,000 inspections left today for this property."));

        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        dialogs.fileAnswers << csv;
        window.findChild<QPushButton*>(QStringLiteral("ExportCsv"))->click();
        // The export's save dialog is asked to confirm overwriting an existing file.
        QVERIFY(dialogs.fileRequests.last().confirmOverwrite);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("Address,Verdict,"));
        // Each row gives the address, the verdict as shown in the table, and the coverage state.
        QVERIFY(text.contains("https://www.example.com/a,Not on Google,Discovered - currently not indexed"));

        // Another project's choice: that property's sitemaps replace these.
        const auto edits = edited.size();
        // A project's setting clears the sitemap table at once, then refills it from the new
        // property's list. It does not emit settingsEdited.
        window.setSettings({"https://other.test/"});
        QCOMPARE(sitemaps->rowCount(), 0);
        QTRY_COMPARE(standIn.callsTo("/webmasters/v3/sites/https%3A%2F%2Fother.test%2F/sitemaps").size(), size_t(1));
        QTRY_COMPARE(sitemaps->rowCount(), 1);
        QCOMPARE(edited.size(), edits); // not an edit of the project's own

        window.findChild<QPushButton*>(QStringLiteral("SignOut"))->click();
        QTRY_VERIFY(status->text().startsWith(QLatin1String("Signed out")));
        QVERIFY(store.secret.isEmpty());
        QCOMPARE(standIn.revoked().size(), size_t(1));
    }

    // An inspection batch goes on with the workspace closed: the count and
    // the time left in the workspace's status bar, its Cancel stops the rest,
    // and the end is told on the desktop when the workspace is not in front.
    void inspectionsShowInTheWorkspaceAndCancelStopsThem()
    {
        QTemporaryDir dir;
        GoogleStandIn standIn;
        standIn.setSites(TwoSites);
        // The session provides a stored secret, so the window opens already signed in.
        test::SignedInSession signedIn(standIn);
        const QString project = dir.filePath(QStringLiteral("site.orl"));
        // The project file names the site and its property, so the window needs no sign-in or
        // pick.
        std::ofstream(project.toStdString())
            << "[User Info]\r\nURL=https://www.example.com/\r\n[Google]\r\nProperty=sc-domain:example.com\r\n";
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        StoppedTicks ticks;
        RecordingNotifier notifier;
        orlavo::store::Database database(dir.filePath(QStringLiteral("orlavo.db")).toStdString());
        ui::MainWindow main({.dialogs = dialogs,
                             .opener = opener,
                             .ticks = ticks,
                             .database = &database,
                             .notifier = &notifier,
                             .tools = &ui::inProcessToolsWindows(),
                             .googleEndpoints = standIn.endpoints(),
                             .makeSecretStore = [&signedIn] { return std::make_unique<test::StoreHandle>(signedIn.store); },
                             .googleSignInFileNote = QString()});
        main.show();
        main.openProjectFile(project);
        QStringList many;
        // Forty addresses keep the batch running long enough to see it mid-way and cancel it.
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("https://www.example.com/page-%1").arg(i);
        main.findChild<QAction*>(QStringLiteral("GoogleSearchConsole1"))->trigger();
        auto* google = main.findChild<ui::GoogleWindow*>();
        QTRY_VERIFY(google->signedIn());
        auto* inspect = google->findChild<QPushButton*>(QStringLiteral("Inspect"));
        google->setInspectionAddresses(many);
        QTRY_VERIFY(inspect->isEnabled());
        inspect->click();
        QWidget* workspace = google->window();
        // Closing the workspace does not stop the batch. Its status label keeps counting while
        // hidden.
        workspace->close();
        auto* status = workspace->findChild<QLabel*>(QStringLiteral("WorkStatus-google"));
        QVERIFY(status);
        QTRY_VERIFY2(status->text().contains(QStringLiteral(" of 40 inspected; about ")), qPrintable(status->text()));
        // No desktop notice while the batch is still running.
        QVERIFY(notifier.sent.isEmpty());

        // Open again at another section: the work goes on, with its Cancel.
        main.showWorkspace(QStringLiteral("overview"));
        // The Cancel button belongs to the workspace's status bar, not to the Google section.
        auto* cancel = workspace->findChild<QPushButton*>(QStringLiteral("WorkCancel-google"));
        QVERIFY(cancel->isVisible());
        cancel->click();
        QTRY_VERIFY(!cancel->isVisible());
        QVERIFY2(status->text().contains(QStringLiteral("Stopped: the rest was not inspected")), qPrintable(status->text()));
        // Rows inspected before Cancel stay in the table, and the rest are not started.
        const int inspected = google->findChild<QTableWidget*>(QStringLiteral("InspectionTable"))->rowCount();
        QVERIFY(inspected > 0 && inspected < 40);
        // After 500 ms the row count is unchanged, so no inspection still on its way added a row
        // after Cancel.
        QTest::qWait(500);
        QCOMPARE(google->findChild<QTableWidget*>(QStringLiteral("InspectionTable"))->rowCount(), inspected);

        // A batch that ends in the background is told on the desktop.
        google->setInspectionAddresses(many.mid(0, 2));
        inspect->click();
        // The workspace is closed again so the end of this two-address batch happens out of view
        // and goes to the notifier.
        workspace->close();
        QTRY_COMPARE(notifier.sent.size(), 1);
        QVERIFY2(notifier.sent.front().startsWith(QStringLiteral("Google inspection has ended: 2 of 2 inspected")),
                 qPrintable(notifier.sent.front()));
    }

    void siteCheckPagesFillTheListAndTheQuotaSaysWhatWaits()
    {
        QTemporaryDir dir;
        GoogleStandIn standIn;
        test::FakeSecretStore store;
        // A temporary signed-in session supplies only its stored secret, so this window starts
        // signed in.
        store.secret = test::SignedInSession(standIn).store.secret;
        // 1,999 of today's inspections used: one is left.
        const std::string ledger = dir.filePath(QStringLiteral("orlavo.db")).toStdString();
        {
            orlavo::store::Database db(ledger);
            // Truncated to whole seconds to match the second-based day start and the wait below.
            const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
            // Made today but not in the last minute, whose quota they would fill too.
            const auto dayStart = google::pacificDayStart(now);
            // If the Pacific day began less than 61 s ago, waits until 62 s past its start. For
            // example, 20 s in means a 42 s wait.
            if (now - dayStart < std::chrono::seconds(61))
                QTest::qWait(static_cast<int>((dayStart + std::chrono::seconds(62) - now).count() * 1000));
            // 1,999 entries at the day's start for this property leave 2,000 − 1,999 = 1
            // inspection.
            for (int i = 0; i < 1999; ++i)
                google::recordInspection(db, "sc-domain:example.com", "https://www.example.com/", dayStart);
        }
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        // The window opens the same file, so it reads the ledger just written.
        orlavo::store::Database database(ledger);
        ui::GoogleWindow window({.dialogs = dialogs,
                                 .opener = opener,
                                 .siteUrl = [] { return QStringLiteral("https://www.example.com/"); },
                                 .sitemap = {},
                                 .endpoints = standIn.endpoints(),
                                 .makeStore = [&store] { return std::make_unique<test::StoreHandle>(store); },
                                 .database = database});
        window.show();
        auto* quota = window.findChild<QLabel*>(QStringLiteral("QuotaLeft"));
        QTRY_COMPARE(quota->text(), QStringLiteral("1 of 2,000 inspections left today for this property."));

        const QStringList ready{QStringLiteral("https://www.example.com/a"), QStringLiteral("https://www.example.com/b")};
        // Filling the list sets the text, a status inviting Inspect, and a quota note that two
        // addresses exceed the one left.
        window.setInspectionAddresses(ready);
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("InspectAddresses"))->toPlainText(),
                 ready.join(QLatin1Char('\n')));
        auto* status = window.findChild<QLabel*>(QStringLiteral("Status"));
        QCOMPARE(status->text(), QStringLiteral("2 ready pages from the site check: press Inspect to inspect them."));
        QCOMPARE(quota->text(), QStringLiteral("1 of 2,000 inspections left today for this property. The list "
                                               "holds 1 address more than can be inspected today."));
        // Filling the list spends nothing: the user starts the inspections.
        auto* inspect = window.findChild<QPushButton*>(QStringLiteral("Inspect"));
        QVERIFY(inspect->isEnabled());
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("StopInspect"))->isEnabled());

        // With one inspection left, only the first address is inspected. The other is counted as
        // not inspected, and exactly one /inspect call is made.
        inspect->click();
        QTRY_VERIFY(inspect->isEnabled());
        QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("InspectionTable"))->rowCount(), 1);
        QVERIFY(status->text().endsWith(QLatin1String("(1 not inspected)")));
        QCOMPARE(standIn.callsTo("/inspect").size(), size_t(1));
    }

    void answersOnTheirWayAtTheSignOutChangeNothing()
    {
        // On its way at the sign-out: the renewal the first list needs, a later list, an inspection.
        enum class OnItsWay { Renewal, SitemapList, Inspection };
        // Each case holds a different answer at the moment of sign-out, then releases it to show
        // that it changes nothing.
        for (const OnItsWay late : {OnItsWay::Renewal, OnItsWay::SitemapList, OnItsWay::Inspection}) {
            QTemporaryDir dir;
            GoogleStandIn standIn;
            test::FakeSecretStore store;
            store.secret = test::SignedInSession(standIn).store.secret;
            ScriptedDialogs dialogs;
            RecordingOpener opener;
            orlavo::store::Database database(dir.filePath(QStringLiteral("orlavo.db")).toStdString());
            ui::GoogleWindow window({.dialogs = dialogs,
                                     .opener = opener,
                                     .siteUrl = [] { return QString(); },
                                     .sitemap = {},
                                     .endpoints = standIn.endpoints(),
                                     .makeStore = [&store] { return std::make_unique<test::StoreHandle>(store); },
                                     .database = database});
            auto* status = window.findChild<QLabel*>(QStringLiteral("Status"));
            // Counts every API call the window made, whether sitemap, site list or inspection.
            const auto apiCalls = [&standIn] { return standIn.callsTo("/webmasters").size() + standIn.callsTo("/inspect").size(); };
            size_t sent = 0; // API calls made before the sign-out, the one on its way among them
            if (late == OnItsWay::Renewal) {
                // Answers are held before show(), so the window's own token renewal stays pending.
                // Two /token calls are the session's sign-in plus the window's renewal.
                standIn.holdAnswers(true);
                window.show();
                QTRY_COMPARE(standIn.callsTo("/token").size(), size_t(2)); // the sign-in's, then the window's
            } else {
                window.setSettings({"sc-domain:example.com"});
                window.show();
                QTRY_COMPARE(window.findChild<QTableWidget*>(QStringLiteral("SitemapTable"))->rowCount(), 1);
                // The calls made so far, plus the one about to be held.
                sent = apiCalls() + 1;
                standIn.holdAnswers(true);
                if (late == OnItsWay::SitemapList) {
                    window.findChild<QPushButton*>(QStringLiteral("RefreshSitemaps"))->click();
                } else {
                    window.findChild<QPlainTextEdit*>(QStringLiteral("InspectAddresses"))
                        ->setPlainText(QStringLiteral("https://example.com/a"));
                    window.findChild<QPushButton*>(QStringLiteral("Inspect"))->click();
                }
                QTRY_COMPARE(apiCalls(), sent);
            }
            window.findChild<QPushButton*>(QStringLiteral("SignOut"))->click();
            const QString signedOut = QStringLiteral("Signed out; Google revoked the sign-in");
            QTRY_COMPARE(status->text(), signedOut);
            standIn.holdAnswers(false);
            // Gives the released answer time to arrive before checking that the signed-out state
            // was kept.
            QTest::qWait(300); // the answer lands now
            QCOMPARE(status->text(), signedOut);
            QCOMPARE(window.findChild<QLabel*>(QStringLiteral("AccountStatus"))->text(), QStringLiteral("Not signed in."));
            QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("Property"))->count(), 0);
            QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("SitemapTable"))->rowCount(), 0);
            QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("Inspect"))->isEnabled());
            QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("StopInspect"))->isEnabled());
            QCOMPARE(apiCalls(), sent); // nothing after the sign-out
        }
    }

    void withoutASecretStoreItSaysSoAndOffersAFile()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        test::FakeSecretStore store;
        // The store refuses, so the sign-in can only be kept in memory or in a file.
        store.refuse = true;
        GoogleStandIn standIn;
        const QString note = dir.filePath(QStringLiteral("google-signin.ini"));
        orlavo::store::Database database(dir.filePath(QStringLiteral("orlavo.db")).toStdString());
        // Each call builds a fresh window, standing for a new program start. Assigning the result
        // destroys the previous window.
        const auto open = [&] {
            auto window = std::make_unique<ui::GoogleWindow>(ui::GoogleWindow::Deps{
                .dialogs = dialogs,
                .opener = opener,
                .siteUrl = [] { return QString(); },
                .sitemap = {},
                .endpoints = standIn.endpoints(),
                .makeStore = [&store] { return std::make_unique<test::StoreHandle>(store); },
                .database = database,
                .signInFileNote = note});
            window->show();
            return window;
        };
        auto window = open();
        auto* status = window->findChild<QLabel*>(QStringLiteral("Status"));
        QTRY_VERIFY(status->text().contains(QLatin1String("lasts until the program quits")));
        auto* keep = window->findChild<QPushButton*>(QStringLiteral("KeepInFile"));
        QVERIFY(keep->isVisible());
        const QString file = dir.filePath(QStringLiteral("signin"));
        dialogs.fileAnswers << file;
        keep->click();
        // Checked without waiting: the status changes as soon as the file is chosen. Choosing it
        // does not sign in.
        QVERIFY(status->text().contains(QLatin1String("readable by you only")));
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("AccountStatus"))->text() == QLatin1String("Not signed in."));

        // A sign-in kept in that file is there again at the next start, and signing out forgets the file.
        bool written = false;
        // Writes the secret straight into the private file, as an earlier run would have.
        net::makePrivateFileStore(file)->write(test::SignedInSession(standIn).store.secret,
                                               [&written](const net::SecretStore::Result& r) { written = r.ok; });
        QTRY_VERIFY(written);
        window = open();
        auto* account = window->findChild<QLabel*>(QStringLiteral("AccountStatus"));
        QTRY_VERIFY(account->text().startsWith(QLatin1String("Signed in")));
        // The account line names the file the sign-in came from.
        QVERIFY(account->text().contains(file));
        // Settled: the property list is read (signing out before that is a test of its own).
        QTRY_COMPARE(window->findChild<QComboBox*>(QStringLiteral("Property"))->count(), 1);
        window->findChild<QPushButton*>(QStringLiteral("SignOut"))->click();
        QTRY_VERIFY(window->findChild<QLabel*>(QStringLiteral("Status"))->text().startsWith(QLatin1String("Signed out")));
        // Signing out deletes the file, so the next start is back to the in-memory note.
        QVERIFY(!QFile::exists(file));
        window = open();
        QTRY_VERIFY(window->findChild<QLabel*>(QStringLiteral("Status"))->text().contains(
            QLatin1String("lasts until the program quits")));
    }
};

// A full application object is needed because these tests create widgets and windows.
QTEST_MAIN(TestGoogleWindow)
#include "test_google_window.moc"
