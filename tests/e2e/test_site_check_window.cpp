// The Site Check window, opened from the Tools menu, against a loopback site.

#include "net/site_checker.h"
#include "tests/e2e/site_server.h"
#include "tests/ui/main_window_harness.h"
#include "ui/workspace/google_window.h"
#include "ui/workspace/indexnow_window.h"
#include "ui/workspace/site_check_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fstream>

using orlavo::test::SiteServer;
using orlavo::ui::SiteCheckWindow;

namespace {

// Each test builds its own Fixture, so every test gets a new loopback site and a new main window.
// The constructor's order matters: pages are set and the main window's URL is filled in before
// SiteCheck1 is triggered, and the checker's pace is changed only once the window exists.
struct Fixture
{
    // Declared before h, so the site is built first and destroyed last, after the windows that
    // fetch from it.
    SiteServer site;
    MainWindowHarness h;
    SiteCheckWindow* w = nullptr;

    Fixture()
    {
        // The last field is 0 here, while aCheckGoesOnWhileTheWorkspaceIsClosedAndCancelStopsIt
        // gives its slow pages 3000.
        site.setPage("/", {200, "<html><head><title>home</title></head></html>", "text/html", {}, 0});
        // The robots meta tag makes this page come out "not ready", with the reason "noindex in
        // <meta name=\"robots\">".
        site.setPage("/noindex", {200, "<html><head><meta name=robots content=noindex></head></html>", "text/html",
                                  {}, 0});
        // The URL is set before the window opens, and opensBesideTheMainWindowWithTheSiteAddress
        // expects the address list to start as this root address.
        h.edit("URL")->setText(QString::fromStdString(site.origin() + "/"));
        h.window->show();
        h.action("SiteCheck1")->trigger();
        w = h.window->findChild<SiteCheckWindow*>(QStringLiteral("SiteCheckWindow"));
        // A constructor cannot fail a test case, so qFatal stops the whole run rather than let
        // later code dereference a null w.
        if (!w)
            qFatal("the Site Check window did not open");
        orlavo::net::SitePace pace;
        // An interval of zero lets the checker send requests with no wait between them, which
        // keeps each test short.
        pace.intervalMs = 0;
        w->checker().setPace(pace);
    }

    template <typename W>
    W* find(const char* name) const
    {
        // findChild searches all descendants by object name, so a renamed widget ends the run here
        // instead of crashing later on a null pointer.
        W* widget = w->findChild<W*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    void check(const QStringList& addresses)
    {
        // Addresses go one per line, the same form a user would type.
        find<QPlainTextEdit>("AddressesEdit")->setPlainText(addresses.join('\n'));
        // The spy is made before the click, so a finished signal sent during the click is still
        // counted.
        QSignalSpy finished(&w->checker(), &orlavo::net::SiteChecker::finished);
        find<QPushButton>("CheckButton")->click();
        // A QVERIFY inside a helper returns only from the helper, so the calling test goes on
        // after a timeout here.
        QVERIFY(finished.wait(20000));
    }

    // The path is appended to the site's origin, so "/noindex" becomes that origin followed by
    // "/noindex".
    QString url(const char* path) const { return QString::fromStdString(site.origin()) + path; }
};

// The collected texts are sorted, so the comparisons do not depend on the order of the rows. For
// example, verdicts "ready", "not ready", "not ready" become {"not ready", "not ready", "ready"}.
// Every cell read must have an item.
QStringList column(QTableWidget* table, int c, bool visibleOnly = false)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!visibleOnly || !table->isRowHidden(r))
            out << table->item(r, c)->text();
    }
    out.sort();
    return out;
}

} // namespace

class TestSiteCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Kept results of an earlier run must not answer for this one.
        QVERIFY(m_data.isValid());
        // This is set in initTestCase, before any Fixture is built, so whatever the program keeps
        // under its data folder goes into m_data and not the user's.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void opensBesideTheMainWindowWithTheSiteAddress()
    {
        Fixture f;
        QVERIFY(f.w->isVisible());
        QVERIFY(!f.w->isModal());
        QCOMPARE(f.find<QPlainTextEdit>("AddressesEdit")->toPlainText(), f.url("/"));
        const QRect screen = f.w->screen()->availableGeometry();
        // The window's whole frame must fit on the available screen area.
        QVERIFY(screen.contains(f.w->frameGeometry()));
        // The two windows may overlap only when the screen is too narrow for both: the main
        // window's width plus the window's minimum width exceeds the screen width.
        QVERIFY(!f.w->frameGeometry().intersects(f.h.window->frameGeometry())
                || f.h.window->frameGeometry().width() + f.w->minimumSizeHint().width() > screen.width());
    }

    // A check goes on with the workspace closed; its progress and Cancel are
    // in the workspace's status line when it opens again.
    void aCheckGoesOnWhileTheWorkspaceIsClosedAndCancelStopsIt()
    {
        Fixture f;
        for (const char* path : {"/slow1", "/slow2", "/slow3"})
            f.site.setPage(path, {200, "<html></html>", "text/html", {}, 3000});
        f.find<QPlainTextEdit>("AddressesEdit")->setPlainText(
            QStringList{f.url("/slow1"), f.url("/slow2"), f.url("/slow3")}.join('\n'));
        QSignalSpy finished(&f.w->checker(), &orlavo::net::SiteChecker::finished);
        f.find<QPushButton>("CheckButton")->click();
        // window() gives the top-level workspace that holds the Site Check window; closing it
        // hides the window without stopping the checker.
        QWidget* workspace = f.w->window();
        workspace->close();
        QVERIFY(!workspace->isVisible());
        QTest::qWait(200);
        QVERIFY(f.w->checker().busy());
        QVERIFY(finished.isEmpty());

        f.h.action("SiteWorkspace1")->trigger();
        auto* status = workspace->findChild<QLabel*>(QStringLiteral("WorkStatus-site-check"));
        auto* cancel = workspace->findChild<QPushButton*>(QStringLiteral("WorkCancel-site-check"));
        QVERIFY(status->text().startsWith(QStringLiteral("Site check: ")));
        QVERIFY(cancel->isVisible());
        // A second check of the same site while this one goes on is refused.
        f.h.dialogs.errors.clear();
        // A second check of the same site is refused with a single error box and starts nothing,
        // so finished stays empty.
        f.w->checkAgain({f.url("/")});
        QCOMPARE(f.h.dialogs.errors.size(), 1);
        QVERIFY(f.h.dialogs.errors.front().contains(QStringLiteral("still going on")));

        QVERIFY(finished.isEmpty());
        cancel->click();
        // Cancel may send finished during the click itself, so the spy may already hold it;
        // otherwise the test waits.
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        // The first argument of the first finished emission is true after a cancel.
        QCOMPARE(finished.front().front().toBool(), true);
        QVERIFY(!cancel->isVisible());
        QVERIFY2(status->text().contains(QStringLiteral("Cancelled")), qPrintable(status->text()));
    }

    void checksShowsFiltersExportsAndAnnounces()
    {
        Fixture f;
        // One page of each outcome: the root is ready, /noindex is blocked by its meta tag, and
        // /missing answers 404.
        f.check({f.url("/"), f.url("/noindex"), f.url("/missing")});
        auto* table = f.find<QTableWidget>("PagesTable");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(column(table, 0), (QStringList{"not ready", "not ready", "ready"}));
        // The ready row has no reason, and its empty string sorts first.
        QCOMPARE(column(table, 2), (QStringList{"", "answers 404", "noindex in <meta name=\"robots\">"}));
        QVERIFY(!table->item(0, 0)->icon().isNull());
        QVERIFY(f.find<QLabel>("SummaryLabel")->text().contains("3 pages: 1 ready, 2 not ready"));

        f.find<QCheckBox>("NotReadyOnlyCheck")->setChecked(true);
        // With the filter on, the ready root row is hidden and only the two not-ready addresses
        // remain visible.
        QCOMPARE(column(table, 1, true), (QStringList{f.url("/missing"), f.url("/noindex")}));
        f.find<QCheckBox>("NotReadyOnlyCheck")->setChecked(false);
        QCOMPARE(column(table, 1, true).size(), 3);

        // Sorting by verdict keeps each row whole.
        table->sortItems(0, Qt::DescendingOrder);
        // In descending order "ready" sorts above "not ready"; the address in the same row shows
        // the row moved as a whole.
        QCOMPARE(table->item(0, 0)->text(), QString("ready"));
        QCOMPARE(table->item(0, 1)->text(), f.url("/"));

        QTemporaryDir dir;
        const QString csv = dir.filePath("out.csv");
        f.h.dialogs.fileAnswers << csv;
        f.find<QPushButton>("ExportCsvButton")->click();
        std::ifstream in(csv.toStdString());
        std::string header;
        std::getline(in, header);
        // getline strips only the newline, so the trailing \r shows that the CSV rows end with
        // CRLF.
        QCOMPARE(QString::fromStdString(header), QString("Address,Verdict,Reasons,Checked (UTC)\r"));
        QVERIFY(f.h.dialogs.fileRequests.last().confirmOverwrite);
        // A place that cannot take the file: said in the error box, nothing else happens.
        f.h.dialogs.fileAnswers << dir.path();
        f.find<QPushButton>("ExportCsvButton")->click();
        QCOMPARE(f.h.dialogs.errors.size(), 1);
        QVERIFY(f.h.dialogs.errors.first().endsWith('.'));

        f.find<QPushButton>("AnnounceButton")->click();
        auto* indexNow = f.h.window->findChild<orlavo::ui::IndexNowWindow*>(QStringLiteral("IndexNowWindow"));
        QVERIFY(indexNow && indexNow->isVisible());
        // Only the ready page is passed to IndexNow.
        QCOMPARE(indexNow->findChild<QPlainTextEdit*>(QStringLiteral("UrlList"))->toPlainText(), f.url("/"));
    }

    void readyPagesGoToGoogleWithoutInspecting()
    {
        Fixture f;
        auto* inspect = f.find<QPushButton>("InspectWithGoogleButton");
        QVERIFY(!inspect->isEnabled());
        f.check({f.url("/noindex")});
        QVERIFY(!inspect->isEnabled()); // nothing ready
        f.site.setPage("/b", {200, "<html><head><title>b</title></head></html>", "text/html", {}, 0});
        // A maximum age of 0 means no earlier result is kept, so /noindex is fetched again rather
        // than shown from before.
        f.find<QSpinBox>("MaxAgeSpin")->setValue(0);
        f.check({f.url("/"), f.url("/noindex"), f.url("/b")});
        QVERIFY(inspect->isEnabled());

        inspect->click();
        auto* google = f.h.window->findChild<orlavo::ui::GoogleWindow*>();
        QVERIFY(google && google->isVisible());
        auto* list = google->findChild<QPlainTextEdit*>(QStringLiteral("InspectAddresses"));
        QStringList listed = list->toPlainText().split('\n');
        listed.sort();
        // Only the two ready pages are listed; /noindex is left out.
        QCOMPARE(listed, (QStringList{f.url("/"), f.url("/b")}));
        QVERIFY(google->findChild<QLabel*>(QStringLiteral("Status"))->text().startsWith("2 ready pages"));
        // Nothing has been inspected yet: the pages are only handed over.
        QVERIFY(google->findChild<QTableWidget*>(QStringLiteral("InspectionTable"))->rowCount() == 0);

        // A new check starts without the last one's pages to pass on.
        f.find<QPlainTextEdit>("AddressesEdit")->setPlainText(f.url("/noindex"));
        QSignalSpy finished(&f.w->checker(), &orlavo::net::SiteChecker::finished);
        f.find<QPushButton>("CheckButton")->click();
        // Both buttons are disabled as soon as the check starts, not only when it finishes.
        QVERIFY(!inspect->isEnabled());
        QVERIFY(!f.find<QPushButton>("AnnounceButton")->isEnabled());
        QVERIFY(finished.wait(20000));
        QVERIFY(!inspect->isEnabled());
    }

    void notReadyFilterHoldsForRowsAddedLater()
    {
        Fixture f;
        // The filter is switched on before any rows exist, so it must apply to rows added
        // afterwards and still hold after sorting.
        f.find<QCheckBox>("NotReadyOnlyCheck")->setChecked(true);
        f.check({f.url("/"), f.url("/noindex")});
        auto* table = f.find<QTableWidget>("PagesTable");
        QCOMPARE(column(table, 1, true), (QStringList{f.url("/noindex")}));
        table->sortItems(1, Qt::DescendingOrder);
        QCOMPARE(column(table, 1, true), (QStringList{f.url("/noindex")}));
    }

    void keptResultsAreShownWithoutFetching()
    {
        Fixture f;
        f.check({f.url("/noindex")});
        // hitsOf counts the requests the site received for a path.
        QCOMPARE(f.site.hitsOf("/noindex"), 1);
        // No spy is used here: a kept result is shown without a fetch, so the table can be read
        // right after the click.
        f.find<QPushButton>("CheckButton")->click(); // within the age: kept, nothing fetched
        auto* table = f.find<QTableWidget>("PagesTable");
        QCOMPARE(table->rowCount(), 1);
        // Column 3 holds the check time, here marked "kept".
        QVERIFY(table->item(0, 3)->text().contains("kept"));
        QCOMPARE(f.site.hitsOf("/noindex"), 1);
        // An enabled Check button shows that no check was left running.
        QVERIFY(f.find<QPushButton>("CheckButton")->isEnabled());
    }

    void emptyListIsRefusedWithAMessage()
    {
        Fixture f;
        f.find<QPlainTextEdit>("AddressesEdit")->clear();
        // Both sources are emptied, so the window has no address in its own list or in the main
        // window's URL field.
        f.h.edit("URL")->clear();
        f.find<QPushButton>("CheckButton")->click();
        QCOMPARE(f.h.dialogs.errors.size(), 1);
        QVERIFY(f.h.dialogs.errors.first().startsWith("There is no page to check"));
    }

private:
    // The folder lives as long as the test object and is shared by every test case in the run.
    QTemporaryDir m_data;
};

QTEST_MAIN(TestSiteCheckWindow)
#include "test_site_check_window.moc"
