// The Run Report window, its place in the Tools menu, and the engines' tool
// tips with their last outcome from the history.
#include "core/files/file_io.h"
#include "core/run/report_export.h"
#include "core/run/history_store.h"
#include "core/run/run_history.h"
#include "recording_notifier.h"
#include "window_with_history.h"
#include "ui/widgets/file_path.h"
#include "core/run/recorded_run.h"
#include "core/run/run_sequencer.h"
#include "tests/core/fake_run.h"
#include "ui/widgets/desktop_notifier.h"
#include "ui/main_window/run_report.h"
#include "ui/main_window/run_report_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

using orlavo::EngineOutcome;
using orlavo::Outcome;
using orlavo::ui::RunReportWindow;

namespace {

// Checks the Run Report window and the run history behind it, from its place in the Tools menu
// through sorting, copying and exports, the last run restored from history, end-of-run
// announcements and the engines' tool tips. Most tests build a RecordedRun with recorded, which
// fixes the run id, project path and site address and applies one Run pass of the given engine
// outcomes. They hand that run to RunReportWindow::showRun and read ReportTable back cell by cell.
// ScriptedDialogs takes every question and file dialog: answers are queued beforehand, and the
// questions, file requests, errors and notices it received are read afterwards. History tests
// write entries into a database in a temporary folder and start a WindowWithHistory on it.
orlavo::RecordedRun recorded(const std::vector<EngineOutcome>& engines)
{
    orlavo::RecordedRun run{"2026-12-16T10:42:05.000+01:00", "/home/ann/mysite.orl",
                            "http://www.example.com/", {}};
    orlavo::applyPass(run, engines, orlavo::RunKind::Run);
    return run;
}


// Three engines in one pass. One answered, with a status, final address, title and time; one
// failed to find its host; one is still loading, with no time. The failed request holds a comma
// and double quotes, which CSV has to quote.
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

// Every cell text of one row, left to right. Each column of the row must have an item, because
// item() is used without a null check.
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
        // Every menu-bar entry must carry a menu, and their object names must come in the order
        // File, Tools, Help.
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
        // The report sits inside the SiteWorkspace window, not in a window of its own, and that
        // window leaves the main window usable.
        QCOMPARE(report->window()->objectName(), QStringLiteral("SiteWorkspace"));
        QVERIFY(!report->window()->isModal());
        QVERIFY(h.window->isEnabled());
        // Opened before any run, the table is empty.
        QCOMPARE(h.find<QTableWidget>(QStringLiteral("ReportTable"))->rowCount(), 0);
    }

    void rowsInRunOrderWithFailedRowsMarked()
    {
        ScriptedDialogs dialogs;
        RunReportWindow report(dialogs, nullptr);
        // With the second argument true, Resubmit Failed stays on for this run. Shown again with
        // false further down, the button goes off even though row 1 still failed.
        report.showRun(recorded(sampleRun()), true);
        auto* table = report.findChild<QTableWidget*>(QStringLiteral("ReportTable"));
        QCOMPARE(table->rowCount(), 3);
        // Times are milliseconds shown as seconds with one decimal: 1500 gives 1.5 s and 200 gives
        // 0.2 s. A missing HTTP status shows an en dash, and a row still loading shows an ellipsis
        // for its time.
        QCOMPARE(rowTexts(table, 0), QStringList({"3", "Excite", "answered 200", "200", "1.5 s",
                                                  "http://e3.test/thanks"}));
        QCOMPARE(rowTexts(table, 1),
                 QStringList({"7", "Scrub The Web", "host not found", "\u2013", "0.2 s", ""}));
        QCOMPARE(rowTexts(table, 2), QStringList({"29", "MSN Search", "loading", "\u2013", "\u2026", ""}));
        // Only the failed row carries the mark.
        QVERIFY(!table->item(1, 2)->icon().isNull());
        QVERIFY(table->item(0, 2)->icon().isNull());
        QVERIFY(table->item(2, 2)->icon().isNull());
        // Besides the icon, the failed row's background differs from that of an answered row.
        QVERIFY(table->item(1, 0)->background() != table->item(0, 0)->background());
        QVERIFY(report.findChild<QPushButton*>(QStringLiteral("ResubmitFailed"))->isEnabled());

        // Filling in as the run goes on keeps the row the user is on.
        table->selectRow(1);
        std::vector<EngineOutcome> later = sampleRun();
        later[2].outcome = Outcome::HttpError;
        later[2].httpStatus = 500;
        later[2].durationMs = 61000;
        // This time the loading engine has ended in HTTP error 500 after 61000 ms, shown as 61.0
        // s.
        report.showRun(recorded(later), false);
        // Refreshing the rows must not move the row the user selected.
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("HTTP error 500"));
        QCOMPARE(table->item(2, 4)->text(), QStringLiteral("61.0 s"));
        QVERIFY(!report.findChild<QPushButton*>(QStringLiteral("ResubmitFailed"))->isEnabled());
    }

    void sortingSelectingAndCopyingRows()
    {
        ScriptedDialogs dialogs;
        RunReportWindow report(dialogs, nullptr);
        std::vector<EngineOutcome> run = sampleRun();
        // A fourth engine the run never reached, with no request and no time.
        EngineOutcome stopped;
        stopped.engineNumber = 30;
        stopped.name = "whatUseek";
        stopped.outcome = Outcome::NotReached;
        run.push_back(stopped);
        orlavo::RecordedRun shown = recorded(run);
        // Row 1 is marked as retried and row 0 gets a 500-letter final address; both are set on
        // the recorded run after the pass is applied.
        shown.rows[1].retried = true;
        shown.rows[0].engine.finalAddress = "http://e3.test/" + std::string(500, 'a');
        report.showRun(shown, true);
        report.show();
        auto* table = report.findChild<QTableWidget*>(QStringLiteral("ReportTable"));
        // The total is 1500 + 200 ms = 1.7 s, from the two rows that have a time.
        QCOMPARE(report.findChild<QLabel*>(QStringLiteral("ReportSummary"))->text(),
                 QStringLiteral("Run of 2026-12-16 10:42:05 (mysite.orl): 1 answered, 1 failed, "
                                "1 not reached; total time 1.7 s"));
        // Not reached: grey, no mark, no time.
        QCOMPARE(rowTexts(table, 3), QStringList({"30", "whatUseek", "not reached (run stopped)",
                                                  "\u2013", "", ""}));
        QVERIFY(table->item(3, 2)->icon().isNull());
        // A not-reached row differs from an answered one in text colour.
        QVERIFY(table->item(3, 0)->foreground() != table->item(0, 0)->foreground());
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("host not found (retried)"));
        // A long address wraps in its tool tip.
        QVERIFY(table->item(0, 5)->toolTip().count(QStringLiteral("<br>")) >= 6);

        // Sorted by time, longest first: 1.5 s, 0.2 s, then the rows without one.
        table->sortByColumn(4, Qt::DescendingOrder);
        // Rows without a time sort after the ones with a time, so engines 3 and 7 come first.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("3"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("7"));
        // Back to engine-number order, so the keyboard selection below starts on engine 3.
        table->sortByColumn(0, Qt::AscendingOrder);

        // Two rows picked with the keyboard, copied as tab-separated lines.
        table->setFocus();
        table->setCurrentCell(0, 0);
        // Shift+Down extends the selection from row 0 to row 1, and Ctrl+C then copies both rows.
        QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        // One line per row, with cells joined by tabs and each line ending in a newline. The
        // address is copied whole, not wrapped as it is in the tool tip, and the empty last cell
        // of row 1 leaves a trailing tab.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("3\tExcite\tanswered 200\t200\t1.5 s\thttp://e3.test/") + QString(500, 'a')
                     + QStringLiteral("\n7\tScrub The Web\thost not found (retried)\t\u2013\t0.2 s\t\n"));

        // The request sent stays a click away: the button and the row menu.
        table->setCurrentCell(1, 0);
        // CopyRequest copies the current row's request exactly as it was sent, quotes and comma
        // included.
        QTest::mouseClick(report.findChild<QPushButton*>(QStringLiteral("CopyRequest")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://e7.test/add?url=b,\"c\""));
        table->setCurrentCell(2, 0);
        // The row menu's action does the same for the current row.
        report.findChild<QAction*>(QStringLiteral("CopyRequestAddress"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://e29.test/add"));
    }

    void exportsWriteTheReportAndReportFailures()
    {
        QTemporaryDir folder;
        ScriptedDialogs dialogs;
        RunReportWindow report(dialogs, nullptr);
        const orlavo::RecordedRun run = recorded(sampleRun());
        report.showRun(run, false);
        // Four answers for four clicks: a CSV file, an HTML file, a CSV file in a folder that does
        // not exist, and an empty string for a cancelled dialog.
        dialogs.fileAnswers << folder.filePath(QStringLiteral("r.csv"))
                            << folder.filePath(QStringLiteral("r.html"))
                            << folder.filePath(QStringLiteral("missing/r.csv")) << QString();
        for (const char* button : {"ExportCsv", "ExportHtml", "ExportCsv", "ExportHtml"})
            QTest::mouseClick(report.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);

        // Each click asked for one file. The suggested names are built from the project's base
        // name and the run's time.
        QCOMPARE(dialogs.fileRequests.size(), 4);
        QCOMPARE(dialogs.fileRequests[0].filter, QStringLiteral("CSV Files (*.csv)"));
        QCOMPARE(dialogs.fileRequests[0].fileName, QStringLiteral("mysite-run-2026-12-16-1042.csv"));
        QCOMPARE(dialogs.fileRequests[0].title, QStringLiteral("Export Run Report as CSV"));
        // The CSV export asks the dialog to confirm before overwriting an existing file.
        QVERIFY(dialogs.fileRequests[0].confirmOverwrite);
        QCOMPARE(dialogs.fileRequests[1].defaultSuffix, QStringLiteral("html"));
        QCOMPARE(dialogs.fileRequests[1].fileName, QStringLiteral("mysite-run-2026-12-16-1042.html"));
        QCOMPARE(dialogs.fileRequests[1].title, QStringLiteral("Export Run Report as HTML"));
        // The heading the exports must use: the run's project path and site address, and its time
        // as the summary shows it.
        const orlavo::ReportHeading heading{"/home/ann/mysite.orl", "http://www.example.com/",
                                            "2026-12-16 10:42:05"};
        // Read back with a cap of 1 << 20 bytes (1 MiB) and compared whole with what reportCsv and
        // reportHtml make from the same rows and heading.
        const auto csv = orlavo::readFileIfExists(orlavo::ui::toPath(folder.filePath(QStringLiteral("r.csv"))), 1 << 20, "a report");
        QCOMPARE(csv, std::optional(orlavo::reportCsv(run.rows, heading)));
        const auto html = orlavo::readFileIfExists(orlavo::ui::toPath(folder.filePath(QStringLiteral("r.html"))), 1 << 20, "a report");
        QCOMPARE(html, std::optional(orlavo::reportHtml(run.rows, heading)));
        // The folder that does not exist: an error box; the cancelled dialog: nothing.
        QCOMPARE(dialogs.errors,
                 QStringList({QStringLiteral("Unable to write to \"") + folder.filePath(QStringLiteral("missing/r.csv"))
                              + QStringLiteral("\".")}));
    }

    // After a restart (or Open) the report shows the project's last run from
    // the history, engines the killed program never finished marked so, and
    // Resubmit Failed works on it.
    void theLastRunOfTheProjectComesBackFromTheHistory()
    {
        QTemporaryDir folder;
        const QString history = folder.filePath(QStringLiteral("data"));
        // The database is created in the folder that the window will later read as its history.
        orlavo::store::Database database(orlavo::store::databaseFile(orlavo::ui::toPath(history)));
        const std::string project = folder.filePath(QStringLiteral("mysite.orl")).toStdString();
        // One run id shared by the first five lines, so they all belong to one run of this
        // project.
        const std::string id = "2026-12-16T10:42:05.000+01:00";
        using orlavo::RunKind;
        // Each engine writes a Waiting line and then its outcome. Engine 9 has only its Waiting
        // line, as happens when the program is killed during the run.
        std::vector<orlavo::HistoryEntry> lines = {
            historyLine(id, RunKind::Run, 3, Outcome::Waiting, project),
            historyLine(id, RunKind::Run, 8, Outcome::Waiting, project),
            historyLine(id, RunKind::Run, 9, Outcome::Waiting, project),
            historyLine(id, RunKind::Run, 3, Outcome::Answered, project),
            historyLine(id, RunKind::Run, 8, Outcome::HostNotFound, project)};
        // Every line records the site address of that run, which the export must use later.
        for (orlavo::HistoryEntry& line : lines)
            line.siteAddress = "http://then.example/";
        // Engine 8's line comes from a program that did not keep the request.
        lines[0].request = lines[3].request = "http://e3.test/add?url=x&email=ann%40example.com";
        // A later run of another project, left out while the history lists only this project's
        // runs.
        lines.push_back(historyLine("2026-12-16T11:00:00.000+01:00", RunKind::Run, 1, Outcome::Answered,
                                    "/elsewhere.orl"));
        orlavo::appendHistory(database, lines);

        WindowWithHistory h(history);
        orlavo::ui::MainWindow& window = h.window;
        auto* resubmit = window.findChild<QAction*>(QStringLiteral("ResubmitFailed1"));
        // Before a project is opened there is no run of its own, so Resubmit Failed is off.
        QVERIFY(!resubmit->isEnabled());
        window.openProjectFile(QString::fromStdString(project));
        // Opening the project brings back its last run, which has failures, and that turns
        // Resubmit Failed on.
        QVERIFY(resubmit->isEnabled());
        window.findChild<QAction*>(QStringLiteral("RunReport1"))->trigger();
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("ReportTable"));
        // One row per engine of that run; the other project's run is left out.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("answered 200"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("host not found"));
        // An engine with only a Waiting line is reported as never ended, and it still carries the
        // failure icon.
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("never ended (run cut short)"));
        QVERIFY(!table->item(2, 2)->icon().isNull());
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("RunReport1"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_R));

        // The request sent is copied as it was sent; a line without one offers nothing.
        auto* copy = window.findChild<QPushButton*>(QStringLiteral("CopyRequest"));
        table->setCurrentCell(0, 0);
        // Engine 3's lines hold a request, so the copy button is available.
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("http://e3.test/add?url=x&email=ann%40example.com"));
        table->setCurrentCell(1, 0);
        // Engine 8's lines hold no request, so the button is off.
        QVERIFY(!copy->isEnabled());
        // The report shows no more than before: the request is in no cell.
        for (int column = 0; column < table->columnCount(); ++column)
            QVERIFY(!table->item(0, column)->text().contains(QStringLiteral("ann%40")));

        // An export says what that run announced, not what the profile says now.
        window.findChild<QLineEdit*>(QStringLiteral("URL"))->setText(QStringLiteral("http://now.example/"));
        // The profile's site address now differs from the recorded one, and the export must take
        // the recorded one.
        h.dialogs.fileAnswers << folder.filePath(QStringLiteral("then.csv"));
        QTest::mouseClick(window.findChild<RunReportWindow*>()->findChild<QPushButton*>(QStringLiteral("ExportCsv")),
                          Qt::LeftButton);
        const auto csv = orlavo::readFileIfExists(orlavo::ui::toPath(folder.filePath(QStringLiteral("then.csv"))), 1 << 20, "a report");
        // csv is checked for a value before find is called on it.
        QVERIFY(csv && csv->find("http://then.example/") != std::string::npos);
        QVERIFY(csv->find("http://now.example/") == std::string::npos);

        // Run History: this project's runs by default, all with the tick off;
        // Enter shows the chosen one in the report.
        window.findChild<QAction*>(QStringLiteral("RunHistory1"))->trigger();
        auto* runs = window.findChild<QTableWidget*>(QStringLiteral("HistoryTable"));
        QVERIFY(runs->isVisible());
        // With the tick on, only this project's run is listed.
        QCOMPARE(runs->rowCount(), 1);
        QCOMPARE(rowTexts(runs, 0), QStringList({"mysite.orl", "2026-12-16 10:42:05", "3", "1", "2", "0"}));
        window.findChild<QCheckBox*>(QStringLiteral("OnlyThisProject"))->setChecked(false);
        QCOMPARE(runs->rowCount(), 2);
        // With the tick off both runs are listed, and the later run, from the other project, comes
        // first.
        QCOMPARE(runs->item(0, 0)->text(), QStringLiteral("elsewhere.orl"));
        runs->setFocus();
        runs->setCurrentCell(0, 0);
        // Return on the chosen row shows that run in the report table.
        QTest::keyClick(runs, Qt::Key_Return);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Engine 1"));
        // That run has no failed engine, so Resubmit Failed goes off again.
        QVERIFY(!resubmit->isEnabled());

        // New: an untitled profile has no run of its own in this history.
        h.dialogs.saveAnswers << orlavo::ui::SaveChangesAnswer::Discard; // the site address typed above
        // New starts an untitled profile, which clears the report and leaves nothing to resubmit.
        window.newProject();
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!resubmit->isEnabled());
    }

    // The end of a run is said where the user looks: on the desktop when the
    // window is in the background, over the window when it is in front; an
    // unwritable history once per start, with its reason.
    void theEndOfARunIsAnnounced()
    {
        QTemporaryDir folder;
        // A plain file sits where the history folder should be, so the history cannot be written.
        QFile blocker(folder.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString history = folder.filePath(QStringLiteral("data"));
        // Collects in sent each desktop message the window gives out.
        RecordingNotifier notifier;
        WindowWithHistory h(history, &notifier);
        orlavo::ui::MainWindow& window = h.window;
        ScriptedDialogs& dialogs = h.dialogs;
        // The window's RunReport is driven by hand below, fed by a sequencer the test owns.
        auto* report = window.findChild<orlavo::ui::RunReport*>();
        QVERIFY(report);

        // A fake browser pane and a clock starting at 5000 ms let the test end each load and move
        // time forward itself.
        orlavo::test::FakeBrowser pane;
        orlavo::test::FakeClock clock(5000);
        orlavo::RunSequencer run(pane, clock);
        orlavo::EngineTable engines;
        // Engines 2 and 6 are ticked with submit addresses, so each run covers two engines.
        engines[2].selected = engines[6].selected = true;
        engines[2].submitUrl = "http://e2.test/add";
        engines[6].submitUrl = "http://e6.test/add";
        // One engine's life: a tick starts its time, the load ends with the given result, the pane
        // stops being busy, a later tick moves the run on, and then the report is updated. Each
        // call moves the clock 2000 ms.
        const auto finishEngine = [&](orlavo::LoadEnding ending) {
            clock.ms += 1000;
            run.tick();  // the engine's time starts at its first tick
            run.loadEnded(ending);
            pane.isBusy = false;
            clock.ms += 1000;
            run.tick();
            report->update(run);
        };
        const auto oneRun = [&] {
            run.submit(engines);
            // The report is told that a Run pass has begun, with empty strings for its last two
            // arguments.
            report->startPass(run, orlavo::RunKind::Run, "", "");
            orlavo::LoadEnding answered;
            answered.httpStatus = 200;
            finishEngine(answered);
            orlavo::LoadEnding refused;
            refused.error = orlavo::LoadEnding::Error::ConnectionFailed;
            refused.errorText = "connection refused";
            finishEngine(refused);
            // Once both engines have finished, the run is over.
            QVERIFY(!run.running());
        };

        // The window has not been shown, so the end is announced on the desktop and no notice
        // appears over the window.
        oneRun();
        QCOMPARE(dialogs.notices, QStringList());
        QCOMPARE(notifier.sent.size(), 1);
        QVERIFY2(notifier.sent[0].startsWith(QStringLiteral(
                     "The run has ended: 1 answered, 1 failed. Tools > Run Report (Ctrl+R) shows each engine.\n"
                     "The run history cannot be kept: Unable to write to \"")),
                 qPrintable(notifier.sent[0]));
        // The history error is given with its reason.
        QVERIFY(notifier.sent[0].contains(QStringLiteral("(a file stands where a folder should be)")));

        window.show();
        window.activateWindow();
        // The window is now shown and active, so it is in front for the second run.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        oneRun();
        // In front: a message over the window; the history fault is not said twice.
        QCOMPARE(dialogs.notices,
                 QStringList({QStringLiteral("The run has ended: 1 answered, 1 failed. "
                                             "Tools > Run Report (Ctrl+R) shows each engine.")}));
        // Still one desktop message: the second end appeared over the window, and the history
        // fault is said only once per start.
        QCOMPARE(notifier.sent.size(), 1);
    }

    void anEmptySiteAddressIsAskedAboutBeforeSubmit()
    {
        MainWindowHarness h;
        QTest::mouseClick(h.checkBox(4), Qt::LeftButton);
        // The mouse click ticks engine 4.
        QVERIFY(h.selected(4));
        // The URL field is still empty, so submit asks first.
        h.window->submit();
        QCOMPARE(h.dialogs.questions,
                 QStringList({QStringLiteral("The site address is empty: every request would announce "
                                             "nothing. Submit anyway?")}));
        // No (the default): nothing else happens.
        QVERIFY(!h.window->runSequencer().running());
        // Declining does not count as an error either.
        QCOMPARE(h.dialogs.errors, QStringList());
        // With an address nothing is asked.
        h.edit("URL")->setText(QStringLiteral("http://www.example.com/"));
        h.dialogs.errors.clear();
        h.window->submit();
        // The count stays at one, because with an address no question is added.
        QCOMPARE(h.dialogs.questions.size(), 1);
    }

    void toolTipsShowEachEnginesLastRun()
    {
        QTemporaryDir folder;
        const QString history = folder.filePath(QStringLiteral("data"));
        orlavo::store::Database database(orlavo::store::databaseFile(orlavo::ui::toPath(history)));
        // Engine 3's last run failed to connect, with the reason kept in detail; engine 8's
        // answered.
        orlavo::HistoryEntry e = historyLine("2026-12-16T10:42:00.000+01:00", orlavo::RunKind::Run, 3,
                                             Outcome::ConnectionFailed, "");
        e.detail = "connection refused";
        orlavo::appendHistory(database, {e});
        orlavo::appendHistory(database, {historyLine("2026-12-16T10:42:00.000+01:00", orlavo::RunKind::Run, 8,
                                                     Outcome::Answered, "")});

        WindowWithHistory h(history);
        orlavo::ui::MainWindow& window = h.window;
        auto* box3 = window.findChild<QCheckBox*>(QStringLiteral("CheckBox3"));
        // Read only when a tool tip is first wanted.
        QCOMPARE(box3->toolTip(), QString());
        // A ToolTip help event at a point inside the box, like the one a hovering mouse sends;
        // this first request reads the history.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), box3->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box3, &help);
        QCOMPARE(box3->toolTip(),
                 QStringLiteral("Last run 2026-12-16 10:42: connection failed: connection refused"));
        // Engine 8's tip is filled too, without an event of its own, so the one read set more than
        // the box that asked.
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox8"))->toolTip(),
                 QStringLiteral("Last run 2026-12-16 10:42: answered 200"));
        // Engine 4 has no line in the history and gets no tip.
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox4"))->toolTip(), QString());
    }
};

QTEST_MAIN(TestRunReport)
#include "test_run_report.moc"
