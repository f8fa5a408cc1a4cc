// The run on the Submit Now! page: the window side of the run sequencer.
#include "ui/main_window/main_window.h"

#include "core/run/run_sequencer.h"
#include "core/catalogue/request_warnings.h"
#include "ui/main_window/lazy_browser_pane.h"
#include "ui/main_window/run_report.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace orlavo::ui {

struct MainWindow::RunState
{
    RunState(QWidget* frame, const BrowserPaneSetup& setup, const orlavo::TickCounter& ticks)
        : pane(frame, setup), sequencer(pane, ticks)
    {
    }

    LazyBrowserPane pane;
    orlavo::RunSequencer sequencer;
};

void MainWindow::RunStateDelete::operator()(RunState* run) const noexcept
{
    delete run;
}

orlavo::RunSequencer& MainWindow::runSequencer()
{
    return m_run->sequencer;
}

MainWindow::~MainWindow()
{
    // The pane belongs to its frame and goes only later, with the window's
    // children; its reports come through the run state, which goes now, so
    // none reaches this half torn-down window.
    m_run.reset();
}

void MainWindow::initRun()
{
    m_run.reset(new RunState(m_paneArea, m_deps.browserPane, m_deps.ticks));
    connect(&m_run->pane, &LazyBrowserPane::progressChange, this,
            [this](int loaded, int total) { onPaneProgress(loaded, total); });
    connect(&m_run->pane, &LazyBrowserPane::loadEnded, this,
            [this](const orlavo::LoadEnding& ending) {
                m_run->sequencer.loadEnded(ending);
                showRun();
            });
    showRun();
}

// The pane must be there before a run starts: when it cannot start, the
// error box says why and the run does not begin.
bool MainWindow::browserPaneReady()
{
    QString problem;
    if (m_run->pane.ensurePane(problem))
        return true;
    m_deps.dialogs.showError(this, problem);
    return false;
}

// Copies what the sequencer says to the page's controls.
void MainWindow::showRun()
{
    const orlavo::RunDisplay& shown = m_run->sequencer.display();
    m_engineLabel->setText(QString::fromStdString(shown.engine));
    m_submitButton->setEnabled(shown.submitEnabled);
    m_stopButton->setEnabled(shown.stopEnabled);
    m_nextButton->setEnabled(shown.nextEnabled);
    m_hoursLabel->setText(QString::fromStdString(shown.hours));
    m_minutesLabel->setText(QString::fromStdString(shown.minutes));
    m_secondsLabel->setText(QString::fromStdString(shown.seconds));
    m_progressBar->setValue(shown.progress);
    m_progressLabel->setText(QString::fromStdString(shown.progressText));
    for (QLabel* label : {m_engineLabel, m_hoursLabel, m_minutesLabel, m_secondsLabel, m_progressLabel})
        label->adjustSize();
    showReport();
}

void MainWindow::submit()
{
    const orlavo::Profile profile = currentProfile();
    if (profile.URL.empty() && !m_run->sequencer.running()
        && std::ranges::any_of(m_state.engines, [](const auto& engine) { return engine.selected; })
        && !m_deps.dialogs.askYesNo(this, QString::fromUtf8(orlavo::EmptySiteAddressWarning.data(),
                                                            orlavo::EmptySiteAddressWarning.size())
                                              + QStringLiteral(" Submit anyway?"))) {
        return;
    }
    m_state.fullName = orlavo::makeFullName(profile);
    orlavo::refreshRequests(m_state.engines, profile, m_state.fullName, m_deps.hosts);
    const bool anyTicked = std::ranges::any_of(
        m_state.engines, [](const orlavo::SearchEngine& engine) { return engine.selected; });
    const bool wasRunning = m_run->sequencer.running();
    if (anyTicked && !wasRunning && !browserPaneReady())
        return;
    m_run->sequencer.submit(m_state.engines);
    if (!wasRunning && m_run->sequencer.running())
        m_report->startPass(m_run->sequencer, orlavo::RunKind::Run, m_state.projectFileName, profile.URL);
    showRun();
}

void MainWindow::nextEngine()
{
    m_run->sequencer.next();
    showRun();
}

void MainWindow::stopRun()
{
    m_run->sequencer.stop();
    showRun();
}

void MainWindow::onRunTick()
{
    if (!m_run)
        return;
    m_run->sequencer.tick();
    showRun();
}

void MainWindow::onPaneProgress(int loaded, int total)
{
    m_run->sequencer.progress(loaded, total);
    showRun();
}

void MainWindow::loadEngine(int engineNumber)
{
    if (!browserPaneReady())
        return;
    m_run->sequencer.loadEngine(engineNumber);
    showRun();
}

} // namespace orlavo::ui
