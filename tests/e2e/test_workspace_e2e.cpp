// The whole way in the workspace against a loopback site that is also the
// IndexNow endpoint: check the site, announce the ready pages, and the Pages
// section shows what the check found and what was sent.

#include "tests/e2e/indexnow_server.h"
#include "tests/ui/main_window_harness.h"
#include "ui/workspace/pages_model.h"
#include "ui/workspace/pages_section.h"
#include "ui/workspace/site_check_window.h"

#include "net/site_checker.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using orlavo::test::IndexNowServer;
using orlavo::ui::PagesModel;

namespace {

// Served by the loopback site as the text file "/<Key>.txt" holding itself, and typed into KeyEdit
// before sending, so the endpoint can match the two.
const std::string Key = "e2eKeye2eKeye2eKeye2eKey00000000";

} // namespace

class TestWorkspaceE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // Qt places the application's data under XDG_DATA_HOME on Linux, so the workspace starts
        // with no saved pages and writes only into the throwaway directory.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void checkThenAnnounceShowsBothInPages()
    {
        IndexNowServer server;
        const std::string html = "<html><head><title>t</title></head><body>x</body></html>";
        server.setFile("/item-2", {html, "text/html", 200, {}});
        server.setFile("/item-10", {html, "text/html", 200, {}});
        // The robots noindex page is the one the check must report "not ready", so it is never
        // announced.
        server.setFile("/hidden", {"<html><head><meta name=robots content=noindex></head></html>", "text/html", 200, {}});
        server.setFile("/" + Key + ".txt", {Key, "text/plain", 200, {}});
        const QString origin = QString::fromStdString(server.origin());
        const auto url = [&](const char* path) { return origin + QLatin1String(path); };

        MainWindowHarness h;
        h.edit("URL")->setText(origin + QLatin1Char('/'));
        h.window->show();

        // The check.
        h.action("SiteCheck1")->trigger();
        auto* check = h.window->findChild<orlavo::ui::SiteCheckWindow*>(QStringLiteral("SiteCheckWindow"));
        QVERIFY(check);
        orlavo::net::SitePace pace;
        // No wait between requests keeps the check fast, but it lets the checks end in any order,
        // which is why the announced list is sorted below.
        pace.intervalMs = 0;
        check->checker().setPace(pace);
        check->findChild<QPlainTextEdit*>(QStringLiteral("AddressesEdit"))
            ->setPlainText(QStringList{url("/item-10"), url("/item-2"), url("/hidden")}.join(QLatin1Char('\n')));
        QSignalSpy checked(&check->checker(), &orlavo::net::SiteChecker::finished);
        check->findChild<QPushButton*>(QStringLiteral("CheckButton"))->click();
        QVERIFY(checked.wait(20000));

        // The ready pages to IndexNow, and sent.
        check->findChild<QPushButton*>(QStringLiteral("AnnounceButton"))->click();
        // In the order the checks ended, which the pace does not fix.
        QStringList listed = h.find<QPlainTextEdit>(QStringLiteral("UrlList"))->toPlainText().split(QLatin1Char('\n'));
        // Plain string order puts "/item-10" before "/item-2", matching the expected list.
        listed.sort();
        QCOMPARE(listed, QStringList({url("/item-10"), url("/item-2")}));
        QTest::keyClicks(h.edit("KeyEdit"), QString::fromStdString(Key));
        h.combo("EndpointBox")->setCurrentText(QString::fromStdString(server.endpoint()));
        h.find<QPushButton>(QStringLiteral("SendButton"))->click();
        QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(QLatin1Char('\n'))));
        auto* results = h.find<QTableWidget>(QStringLiteral("ResultTable"));
        QTRY_COMPARE_WITH_TIMEOUT(results->rowCount(), 1, 20000);
        // Checked again once the result row appears, since an error from the send can be reported
        // only after it completes.
        QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join(QLatin1Char('\n'))));
        // Both ready addresses go in a single submission: one result row and one POST.
        QCOMPARE(server.posts().size(), std::size_t{1});

        // Pages: both facts on each row, in the order people read addresses.
        h.window->showWorkspace(QStringLiteral("pages"));
        auto* pages = h.window->findChild<orlavo::ui::PagesSection*>();
        QVERIFY(pages->isVisible());
        const QAbstractItemModel& shown = *pages->findChild<QTableView*>(QStringLiteral("PagesView"))->model();
        // Three rows: the two sent pages and the noindex page, which was checked but never sent.
        QCOMPARE(shown.rowCount(), 3);
        const auto cell = [&](int row, int column) { return shown.index(row, column).data().toString(); };
        QCOMPARE(cell(0, PagesModel::Address), url("/hidden"));
        QCOMPARE(cell(0, PagesModel::Check), QStringLiteral("not ready"));
        QVERIFY(cell(0, PagesModel::Sent).isEmpty());
        QVERIFY2(cell(0, PagesModel::Next).startsWith(QStringLiteral("Fix: ")), qPrintable(cell(0, PagesModel::Next)));
        for (int row : {1, 2}) {
            // Row 1 is "/item-2" and row 2 "/item-10": the pages view orders the numbers by value,
            // 2 before 10, unlike the string sort above.
            QCOMPARE(cell(row, PagesModel::Address), url(row == 1 ? "/item-2" : "/item-10"));
            QCOMPARE(cell(row, PagesModel::Check), QStringLiteral("ready"));
            QVERIFY(!cell(row, PagesModel::Checked).isEmpty());
            QVERIFY(!cell(row, PagesModel::Sent).isEmpty());
            QCOMPARE(cell(row, PagesModel::Answer), QStringLiteral("200 received"));
            QCOMPARE(cell(row, PagesModel::Next), QStringLiteral("Inspect with Google"));
        }
    }

private:
    // Lives as long as the test object, so the data directory exists through every test and is
    // removed afterwards.
    QTemporaryDir m_data;
};

QTEST_MAIN(TestWorkspaceE2e)
#include "test_workspace_e2e.moc"
