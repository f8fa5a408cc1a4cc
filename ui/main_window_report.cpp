// The Run Report window, the run history and Resubmit Failed, from the Tools menu.
#include "ui/main_window.h"

#include "core/run_outcome.h"
#include "core/run_sequencer.h"
#include "ui/run_report.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace orlavo::ui {

void TForm1::buildReportMenu(QMenu* tools)
{
    RunReport1 = tools->addAction(QStringLiteral("Run &Report"));
    RunReport1->setObjectName(QStringLiteral("RunReport1"));
    connect(RunReport1, &QAction::triggered, this, [this] { RunReport1Click(); });
    ResubmitFailed1 = tools->addAction(QStringLiteral("Resubmit &Failed"));
    ResubmitFailed1->setObjectName(QStringLiteral("ResubmitFailed1"));
    ResubmitFailed1->setEnabled(false);
    connect(ResubmitFailed1, &QAction::triggered, this, [this] { ResubmitFailed1Click(); });
}

void TForm1::initReport()
{
    m_report = new RunReport(this, m_deps.dialogs, m_deps.historyFile, m_checkBoxes);
    connect(m_report, &RunReport::resubmitFailedRequested, this, [this] { ResubmitFailed1Click(); });
}

// After every change of the run: the history, the report, Resubmit Failed.
void TForm1::showReport()
{
    if (!m_report)
        return;
    orlavo::RunSequencer& run = runSequencer();
    m_report->update(run, m_state.ProjectFileName);
    ResubmitFailed1->setEnabled(!run.running() && !orlavo::failedEngines(run.outcomes()).empty());
}

void TForm1::RunReport1Click()
{
    m_report->showWindow(runSequencer());
}

// Runs again, with the profile as it is now, the engines of the last run that
// did not answer; the ticks stay as the user left them.
void TForm1::ResubmitFailed1Click()
{
    orlavo::RunSequencer& run = runSequencer();
    const std::vector<int> failed = orlavo::failedEngines(run.outcomes());
    if (run.running() || failed.empty())
        return;
    const orlavo::Profile profile = currentProfile();
    m_state.FullName = orlavo::makeFullName(profile);
    orlavo::ReadEngine(m_state.Engines, profile, m_state.FullName, m_deps.hosts);
    run.submit(orlavo::selectOnly(m_state.Engines, failed));
    PageControl1->setCurrentWidget(TabSheet4);
    showRun();
}

} // namespace orlavo::ui
