// The Run Report window, its place in the Tools menu, and the engines' tool
// tips with their last outcome from the history.
#include "core/files/file_io.h"
#include "core/run/report_export.h"
#include "core/run/run_history.h"
#include "main_window_harness.h"
#include "ui/file_path.h"
#include "ui/run_report_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using orlavo::EngineOutcome;
using orlavo::Outcome;
using orlavo::ui::RunReportWindow;

namespace {

std::vector<EngineOutcome> sampleRun()
{
    EngineOutcome answered;
    answered.engineNumber = 3;
    answered.name = "Excite";
    answered.request = "http://e3.test/add?url=a";
    answered.outcome = Outcome::Answered;
    answered.httpStatus = 200;
    answered.finalAddress = "http://e3.test/thanks";
    answered.title = "Caf\xc3\xa9 <b>";
    answered.durationMs = 1500;

    EngineOutcome failed;
    failed.engineNumber = 7;
    failed.name = "Scrub The Web";
    failed.request = "http://e7.test/add?url=b,\"c\"";
    failed.outcome = Outcome::HostNotFound;
    failed.durationMs = 200;

    EngineOutcome loading;
    loading.engineNumber = 29;
    loading.name = "MSN Search";
    loading.request = "http://e29.test/add";
    loading.outcome = Outcome::Loading;
    return {answered, failed, loading};
}

QStringList rowTexts(QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->item(row, column)->text();
    return texts;
}

} // namespace

class TestRunReport : public QObject
{
    Q_OBJECT

private slots:
    void toolsMenuStandsBetweenFileAndHelp()
    {
        MainWindowHarness h;
        QStringList menus;
        for (QAction* action : h.window->menuBar()->actions())
            menus << action->menu()->objectName();
        QCOMPARE(menus, QStringList({"File1", "Tools1", "Help1"}));
        auto* tools = h.find<QMenu>(QStringLiteral("Tools1"));
        QCOMPARE(tools->title(), QStringLiteral("&Tools"));
        QVERIFY(tools->actions().contains(h.action("RunReport1")));
        QVERIFY(tools->actions().contains(h.action("ResubmitFailed1")));
        // Nothing has run: nothing to send again.
        QVERIFY(!h.action("ResubmitFailed1")->isEnabled());

        h.action("RunReport1")->trigger();
        auto* report = h.find<RunReportWindow>(QStringLiteral("RunReport"));
        QVERIFY(report->isVisible());
        QVERIFY(report->isWindow());
        QVERIFY(!report->isModal());
        QVERIFY(h.window->isEnabled());
        QCOMPARE(h.find<QTableWidget>(QStringLiteral("ReportTable"))->rowCount(), 0);
    }

    void rowsInRunOrderWithFailedRowsMarked()
    {
        ScriptedDialogs dialogs;
        RunReportWindow report(dialogs, nullptr);
        report.showRun(sampleRun(), true);
        auto* table = report.findChild<QTableWidget*>(QStringLiteral("ReportTable"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(rowTexts(table, 0), QStringList({"3", "Excite", "answered 200", "200", "1.5 s",
                                                  "http://e3.test/thanks"}));
        QCOMPARE(rowTexts(table, 1),
                 QStringList({"7", "Scrub The Web", "host not found", "", "0.2 s", ""}));
        QCOMPARE(rowTexts(table, 2), QStringList({"29", "MSN Search", "loading", "", "\u2026", ""}));
        // Only the failed row carries the mark.
        QVERIFY(!table->item(1, 2)->icon().isNull());
        QVERIFY(table->item(0, 2)->icon().isNull());
        QVERIFY(table->item(2, 2)->icon().isNull());
        QVERIFY(table->item(1, 0)->background() != table->item(0, 0)->background());
        QVERIFY(report.findChild<QPushButton*>(QStringLiteral("ResubmitFailed"))->isEnabled());

        // Filling in as the run goes on keeps the row the user is on.
        table->selectRow(1);
        std::vector<EngineOutcome> later = sampleRun();
        later[2].outcome = Outcome::HttpError;
        later[2].httpStatus = 500;
        later[2].durationMs = 61000;
        report.showRun(later, false);
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("HTTP error 500"));
        QCOMPARE(table->item(2, 4)->text(), QStringLiteral("61.0 s"));
        QVERIFY(!report.findChild<QPushButton*>(QStringLiteral("ResubmitFailed"))->isEnabled());
    }

    void theRequestSentCanBeCopied()
    {
        ScriptedDialogs dialogs;
        RunReportWindow report(dialogs, nullptr);
        report.showRun(sampleRun(), false);
        report.show();
        auto* table = report.findChild<QTableWidget*>(QStringLiteral("ReportTable"));
        table->selectRow(1);
        QTest::mouseClick(report.findChild<QPushButton*>(QStringLiteral("CopyRequest")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://e7.test/add?url=b,\"c\""));

        // From the keyboard: move down a row and press Ctrl+C.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://e29.test/add"));

        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!report.isVisible());
    }

    void exportsWriteTheReportAndReportFailures()
    {
        QTemporaryDir folder;
        ScriptedDialogs dialogs;
        RunReportWindow report(dialogs, nullptr);
        report.showRun(sampleRun(), false);
        dialogs.fileAnswers << folder.filePath(QStringLiteral("r.csv"))
                            << folder.filePath(QStringLiteral("r.html"))
                            << folder.filePath(QStringLiteral("missing/r.csv")) << QString();
        for (const char* button : {"ExportCsv", "ExportHtml", "ExportCsv", "ExportHtml"})
            QTest::mouseClick(report.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);

        QCOMPARE(dialogs.fileRequests.size(), 4);
        QCOMPARE(dialogs.fileRequests[0].filter, QStringLiteral("CSV Files (*.csv)"));
        QCOMPARE(dialogs.fileRequests[1].defaultSuffix, QStringLiteral("html"));
        const auto csv = orlavo::readFileIfExists(orlavo::ui::toPath(folder.filePath(QStringLiteral("r.csv"))), 1 << 20);
        QCOMPARE(csv, std::optional(orlavo::reportCsv(sampleRun())));
        const auto html = orlavo::readFileIfExists(orlavo::ui::toPath(folder.filePath(QStringLiteral("r.html"))), 1 << 20);
        QCOMPARE(html, std::optional(orlavo::reportHtml(sampleRun())));
        // The folder that does not exist: an error box; the cancelled dialog: nothing.
        QCOMPARE(dialogs.errors,
                 QStringList({QStringLiteral("Unable to write to \"") + folder.filePath(QStringLiteral("missing/r.csv"))
                              + QStringLiteral("\".")}));
    }

    void toolTipsShowEachEnginesLastRun()
    {
        QTemporaryDir folder;
        const QString history = folder.filePath(QStringLiteral("data/runs.csv"));
        QDir().mkpath(folder.filePath(QStringLiteral("data")));
        orlavo::HistoryEntry e;
        e.time = "2026-12-16 10:42:17";
        e.engineNumber = 3;
        e.name = "Excite";
        e.outcome = Outcome::HostNotFound;
        orlavo::appendHistory(orlavo::ui::toPath(history), e);
        e.engineNumber = 8;
        e.outcome = Outcome::Answered;
        e.httpStatus = 200;
        orlavo::appendHistory(orlavo::ui::toPath(history), e);

        ScriptedDialogs dialogs;
        RecordingOpener opener;
        StoppedTicks ticks;
        orlavo::ui::MainWindow window({.dialogs = dialogs, .opener = opener, .ticks = ticks,
                                       .historyFile = history});
        auto* box3 = window.findChild<QCheckBox*>(QStringLiteral("CheckBox3"));
        // Read only when a tool tip is first wanted.
        QCOMPARE(box3->toolTip(), QString());
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), box3->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box3, &help);
        QCOMPARE(box3->toolTip(), QStringLiteral("Last run 2026-12-16 10:42: host not found"));
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox8"))->toolTip(),
                 QStringLiteral("Last run 2026-12-16 10:42: answered 200"));
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox4"))->toolTip(), QString());
    }
};

QTEST_MAIN(TestRunReport)
#include "test_run_report.moc"
