// The workspace's Runs section: the history, the report of the run chosen in
// it, and the schedule of the project's announcements.
#include "window_with_history.h"

#include "ui/workspace/tools_windows.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using orlavo::Outcome;
using orlavo::RunKind;

class TestWorkspaceRuns : public QObject
{
    Q_OBJECT
private slots:
    // Choosing a run in the history, by mouse or by the arrow keys, shows it
    // in the report below; no Enter needed.
    void choosingARunShowsItsReport()
    {
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("data"));
        const std::string project = folder.filePath(QStringLiteral("site.orl")).toStdString();
        {
            orlavo::store::Database database(orlavo::store::databaseFile(orlavo::ui::toPath(data)));
            orlavo::appendHistory(database,
                                  {historyLine("2026-12-16T10:00:00.000+01:00", RunKind::Run, 3, Outcome::Answered, project),
                                   historyLine("2026-12-16T10:00:00.000+01:00", RunKind::Run, 4, Outcome::HostNotFound, project),
                                   historyLine("2026-12-17T10:00:00.000+01:00", RunKind::Run, 9, Outcome::Answered, project)});
        }
        WindowWithHistory h(data);
        h.window.show();
        h.window.openProjectFile(QString::fromStdString(project));
        h.window.findChild<QAction*>(QStringLiteral("RunHistory1"))->trigger();
        auto* runs = h.window.findChild<QTableWidget*>(QStringLiteral("HistoryTable"));
        auto* report = h.window.findChild<QTableWidget*>(QStringLiteral("ReportTable"));
        QVERIFY(runs->isVisible() && report->isVisible());
        QCOMPARE(runs->rowCount(), 2);
        // The newest run, as the report shows it, is the one chosen.
        QCOMPARE(runs->currentRow(), 0);
        QCOMPARE(report->rowCount(), 1);

        runs->setFocus();
        QTest::keyClick(runs, Qt::Key_Down);
        QCOMPARE(runs->currentRow(), 1);
        QCOMPARE(report->rowCount(), 2);
        QCOMPARE(report->item(1, 1)->text(), QStringLiteral("Engine 4"));

        const QRect first = runs->visualRect(runs->model()->index(0, 1));
        QTest::mouseClick(runs->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(runs->currentRow(), 0);
        QCOMPARE(report->rowCount(), 1);
        QCOMPARE(report->item(0, 1)->text(), QStringLiteral("Engine 9"));

        // Coming back to the section keeps the run the report shows chosen.
        QTest::keyClick(runs, Qt::Key_Down);
        auto* workspace = h.window.findChild<QWidget*>(QStringLiteral("SiteWorkspace"));
        workspace->close();
        h.window.findChild<QAction*>(QStringLiteral("RunReport1"))->trigger();
        QCOMPARE(runs->currentRow(), 1);
        QCOMPARE(report->rowCount(), 2);
    }

    // Announce Automatically is a part of the Runs section; its menu entry
    // opens the workspace there, with the schedule of the open project.
    void theScheduleLivesInTheRunsSection()
    {
        QTemporaryDir folder;
        WindowWithHistory h(folder.filePath(QStringLiteral("data")));
        h.window.show();
        h.window.findChild<QAction*>(QStringLiteral("AnnounceAutomatically1"))->trigger();
        auto* workspace = h.window.findChild<QWidget*>(QStringLiteral("SiteWorkspace"));
        QVERIFY(workspace && workspace->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(workspace));
        QCOMPARE(workspace->findChild<QWidget*>(QStringLiteral("runs-room"))->isVisible(), true);
        auto* panel = workspace->findChild<QWidget*>(QStringLiteral("AnnounceSchedulePanel"));
        QVERIFY(panel && panel->isVisible());
        QVERIFY(!h.window.findChild<QWidget*>(QStringLiteral("AnnounceScheduleWindow")));
        // Untitled: the panel says to save first.
        QVERIFY(h.window.findChild<QLabel*>(QStringLiteral("AnnounceScheduleMessage"))->text().startsWith(
            QStringLiteral("Save the project first")));

        // A saved project: its schedule can be set, and the entry gives the panel the keyboard.
        const QString project = folder.filePath(QStringLiteral("site.orl"));
        {
            QFile file(project);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[User Info]\r\nURL=https://example.com/\r\n");
        }
        h.window.openProjectFile(project);
        workspace->close();
        h.window.findChild<QAction*>(QStringLiteral("AnnounceAutomatically1"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(workspace));
        QVERIFY(h.window.findChild<QWidget*>(QStringLiteral("AnnounceScheduleApply"))->isEnabled());
        QVERIFY(panel->isAncestorOf(QApplication::focusWidget()));
    }
};

QTEST_MAIN(TestWorkspaceRuns)
#include "test_workspace_runs.moc"
