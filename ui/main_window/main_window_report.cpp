// The run report, the run history and Resubmit Failed: the workspace's runs
// section and the Tools menu's entries for them.
#include "ui/main_window/main_window.h"

#include "core/run/recorded_run.h"
#include "core/run/run_outcome.h"
#include "core/run/run_sequencer.h"
#include "ui/widgets/desktop_notifier.h"
#include "ui/widgets/file_path.h"
#include "ui/main_window/announce_schedule_panel.h"
#include "ui/main_window/run_history_window.h"
#include "ui/main_window/run_report.h"
#include "ui/main_window/run_report_window.h"
#include "ui/workspace/tools_windows.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace orlavo::ui {

void MainWindow::buildReportMenu(QMenu* tools)
{
    m_runReportAction = tools->addAction(QStringLiteral("Run &Report"));
    m_runReportAction->setObjectName(QStringLiteral("RunReport1"));
    m_runReportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_runReportAction, &QAction::triggered, this, [this] { showRunReport(); });
    auto* history = tools->addAction(QStringLiteral("Run &History"));
    history->setObjectName(QStringLiteral("RunHistory1"));
    connect(history, &QAction::triggered, this, [this] { showRunHistory(); });
    m_resubmitAction = tools->addAction(QStringLiteral("Resubmit &Failed"));
    m_resubmitAction->setObjectName(QStringLiteral("ResubmitFailed1"));
    m_resubmitAction->setEnabled(false);
    connect(m_resubmitAction, &QAction::triggered, this, [this] { resubmitFailed(); });
}

void MainWindow::initReport()
{
    m_report = new RunReport(this, m_deps.dialogs, m_deps.database, m_checkBoxes);
    connect(m_report, &RunReport::resubmitFailedRequested, this, [this] { resubmitFailed(); });
    connect(m_report, &RunReport::passEnded, this,
            [this](const orlavo::RunCounts& counts, const QString& historyProblem) {
                announceRunEnd(counts, historyProblem);
            });
    // The last run is read once the window is up, not before it shows.
    QTimer::singleShot(0, this, [this] { showLastRunOfProject(); });
}

// The report shows the open project's latest run, read from the history.
void MainWindow::showLastRunOfProject()
{
    m_report->showLastRun(m_state.projectFileName);
    updateResubmitAction();
}

void MainWindow::updateResubmitAction()
{
    m_resubmitAction->setEnabled(!runSequencer().running() && !m_report->passRunning()
                                 && !orlavo::failedEngines(m_report->shownRun()).empty());
}

// After every change of the run: the history, the report, Resubmit Failed.
void MainWindow::showReport()
{
    if (!m_report)
        return;
    m_report->update(runSequencer());
    updateResubmitAction();
}

void MainWindow::showRunReport()
{
    showWorkspace(QString::fromLatin1(section::Runs));
}

QWidget* MainWindow::makeRunsSection()
{
    auto* runs = new QSplitter(Qt::Vertical);
    runs->setObjectName(QStringLiteral("RunsSection"));
    runs->setChildrenCollapsible(false);
    m_historyWindow = new RunHistoryWindow(nullptr);
    connect(m_historyWindow, &RunHistoryWindow::openRunRequested, this,
            [this](const std::string& projectFile, const std::string& runId) {
                showRecordedRun(projectFile, runId);
            });
    // Read afresh whenever the runs come into view.
    connect(m_historyWindow, &RunHistoryWindow::shown, this, [this] { refreshRunHistory(); });
    // The runs of the 32 engines beside the schedule of the announcements.
    auto* top = new QSplitter(Qt::Horizontal, runs);
    top->setChildrenCollapsible(false);
    top->addWidget(m_historyWindow);
    top->addWidget(makeAnnounceSchedulePanel(top));
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    runs->addWidget(top);
    runs->addWidget(m_report->makeWindow(runs));
    runs->setStretchFactor(0, 1);
    runs->setStretchFactor(1, 2);
    return runs;
}

// Runs again, with the profile as it is now, the engines of the run shown in
// the report that did not answer; the ticks stay as the user left them.
void MainWindow::resubmitFailed()
{
    orlavo::RunSequencer& run = runSequencer();
    const std::vector<int> failed = orlavo::failedEngines(m_report->shownRun());
    if (run.running() || failed.empty())
        return;
    if (!browserPaneReady())
        return;
    const orlavo::Profile profile = currentProfile();
    m_state.fullName = orlavo::makeFullName(profile);
    orlavo::refreshRequests(m_state.engines, profile, m_state.fullName, m_deps.hosts);
    run.submit(orlavo::selectOnly(m_state.engines, failed));
    if (run.running())
        m_report->startPass(run, orlavo::RunKind::Resubmit, m_state.projectFileName, profile.URL);
    m_pages->setCurrentWidget(m_submitPage);
    showRun();
}

// Says how the run went where the user looks: a desktop notification when
// the window is in the background, a message over it when it is in front.
void MainWindow::announceRunEnd(const orlavo::RunCounts& counts, const QString& historyProblem)
{
    QString text = QStringLiteral("%1 answered, %2 failed").arg(counts.answered).arg(counts.failed);
    if (counts.notReached > 0)
        text += QStringLiteral(", %1 not reached").arg(counts.notReached);
    text += QStringLiteral(". Tools > Run Report (%1) shows each engine.")
                .arg(m_runReportAction->shortcut().toString(QKeySequence::NativeText));
    if (!historyProblem.isEmpty())
        text += QLatin1Char('\n') + historyProblem;
    if (isActiveWindow()) {
        m_deps.dialogs.showNotice(this, QStringLiteral("The run has ended: ") + text);
        return;
    }
    static DbusNotifier desktop;
    (m_deps.notifier ? m_deps.notifier : &desktop)->notify(QStringLiteral("The run has ended"), text);
}

void MainWindow::showRunHistory()
{
    showWorkspace(QString::fromLatin1(section::Runs));
}

void MainWindow::refreshRunHistory()
{
    if (!m_historyWindow)
        return;
    if (m_announceSchedulePanel)
        m_announceSchedulePanel->setProject(absoluteProjectFile());
    try {
        m_historyWindow->showRuns(m_deps.database ? orlavo::listRuns(*m_deps.database)
                                                  : std::vector<orlavo::RunSummary>(),
                                  m_state.projectFileName, m_report->shownRun().projectFile, m_report->shownRun().id);
    } catch (const orlavo::FileError& error) {
        m_historyWindow->showProblem(errorText(error));
    }
}

void MainWindow::showRecordedRun(const std::string& projectFile, const std::string& runId)
{
    if (runSequencer().running())
        return;
    try {
        if (!m_deps.database)
            return;
        if (auto run = orlavo::readRun(*m_deps.database, projectFile, runId)) {
            m_report->showRun(*run);
            updateResubmitAction();
        }
    } catch (const orlavo::FileError& error) {
        m_deps.dialogs.showError(this, errorText(error));
    }
}

} // namespace orlavo::ui
