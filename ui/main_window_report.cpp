// The Run Report window, the run history and Resubmit Failed, from the Tools menu.
#include "ui/main_window.h"

#include "core/run/run_outcome.h"
#include "core/run/run_sequencer.h"
#include "ui/run_report.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace orlavo::ui {

void MainWindow::buildReportMenu(QMenu* tools)
{
    m_runReportAction = tools->addAction(QStringLiteral("Run &Report"));
    m_runReportAction->setObjectName(QStringLiteral("RunReport1"));
    connect(m_runReportAction, &QAction::triggered, this, [this] { showRunReport(); });
    m_resubmitAction = tools->addAction(QStringLiteral("Resubmit &Failed"));
    m_resubmitAction->setObjectName(QStringLiteral("ResubmitFailed1"));
    m_resubmitAction->setEnabled(false);
    connect(m_resubmitAction, &QAction::triggered, this, [this] { resubmitFailed(); });
}

void MainWindow::initReport()
{
    m_report = new RunReport(this, m_deps.dialogs, m_deps.historyFile, m_checkBoxes);
    connect(m_report, &RunReport::resubmitFailedRequested, this, [this] { resubmitFailed(); });
}

// After every change of the run: the history, the report, Resubmit Failed.
void MainWindow::showReport()
{
    if (!m_report)
        return;
    orlavo::RunSequencer& run = runSequencer();
    m_report->update(run, m_state.projectFileName);
    m_resubmitAction->setEnabled(!run.running() && !orlavo::failedEngines(run.outcomes()).empty());
}

void MainWindow::showRunReport()
{
    m_report->showWindow(runSequencer());
}

// Runs again, with the profile as it is now, the engines of the last run that
// did not answer; the ticks stay as the user left them.
void MainWindow::resubmitFailed()
{
    orlavo::RunSequencer& run = runSequencer();
    const std::vector<int> failed = orlavo::failedEngines(run.outcomes());
    if (run.running() || failed.empty())
        return;
    const orlavo::Profile profile = currentProfile();
    m_state.fullName = orlavo::makeFullName(profile);
    orlavo::refreshRequests(m_state.engines, profile, m_state.fullName, m_deps.hosts);
    run.submit(orlavo::selectOnly(m_state.engines, failed));
    m_pages->setCurrentWidget(m_submitPage);
    showRun();
}

} // namespace orlavo::ui
