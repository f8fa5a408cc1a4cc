// The run on the Submit Now! page: the window side of the run sequencer.
#include "ui/main_window.h"

#include "core/run_sequencer.h"
#include "ui/lazy_browser_pane.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace orlavo::ui {

struct TForm1::RunState
{
    RunState(QWidget* frame, const BrowserPaneSetup& setup, const orlavo::TickCounter& ticks)
        : WebBrowser1(frame, setup), sequencer(WebBrowser1, ticks)
    {
    }

    LazyBrowserPane WebBrowser1;
    orlavo::RunSequencer sequencer;
};

void TForm1::RunStateDelete::operator()(RunState* run) const noexcept
{
    delete run;
}

TForm1::~TForm1()
{
    // The pane belongs to its frame and goes only later, with the window's
    // children; its reports come through the run state, which goes now, so
    // none reaches this half torn-down window.
    m_run.reset();
}

void TForm1::initRun()
{
    m_run.reset(new RunState(WebBrowser1Area, m_deps.browserPane, m_deps.ticks));
    connect(&m_run->WebBrowser1, &LazyBrowserPane::progressChange, this,
            [this](int Progress, int ProgressMax) { WebBrowser1ProgressChange(Progress, ProgressMax); });
    showRun();
}

// The pane must be there before a run starts: when it cannot start, the
// error box says why and the run does not begin.
bool TForm1::browserPaneReady()
{
    QString problem;
    if (m_run->WebBrowser1.ensurePane(problem))
        return true;
    m_deps.dialogs.showError(this, problem);
    return false;
}

// Copies what the sequencer says to the page's controls.
void TForm1::showRun()
{
    const orlavo::RunDisplay& shown = m_run->sequencer.display();
    Label18->setText(QString::fromStdString(shown.Label18));
    SpeedButton1->setEnabled(shown.submitEnabled);
    SpeedButton5->setEnabled(shown.stopEnabled);
    SpeedButton2->setEnabled(shown.nextEnabled);
    Label37->setText(QString::fromStdString(shown.Label37));
    Label36->setText(QString::fromStdString(shown.Label36));
    Label33->setText(QString::fromStdString(shown.Label33));
    ProgressBar1->setValue(shown.ProgressBar1);
    Label44->setText(QString::fromStdString(shown.Label44));
    for (QLabel* label : {Label18, Label37, Label36, Label33, Label44})
        label->adjustSize();
}

void TForm1::SpeedButton1Click()
{
    const orlavo::Profile profile = currentProfile();
    m_state.FullName = orlavo::makeFullName(profile);
    orlavo::ReadEngine(m_state.Engines, profile, m_state.FullName, m_deps.hosts);
    const bool anyTicked = std::ranges::any_of(
        m_state.Engines, [](const orlavo::SearchEngine& engine) { return engine.Selected; });
    if (anyTicked && !m_run->sequencer.running() && !browserPaneReady())
        return;
    m_run->sequencer.submit(m_state.Engines);
    showRun();
}

void TForm1::SpeedButton2Click()
{
    m_run->sequencer.next();
    showRun();
}

void TForm1::SpeedButton5Click()
{
    m_run->sequencer.stop();
    showRun();
}

void TForm1::Timer1Timer()
{
    if (!m_run)
        return;
    m_run->sequencer.tick();
    showRun();
}

void TForm1::WebBrowser1ProgressChange(int Progress, int ProgressMax)
{
    m_run->sequencer.progress(Progress, ProgressMax);
    showRun();
}

void TForm1::Submit_Now(int EngineNumber)
{
    if (!browserPaneReady())
        return;
    m_run->sequencer.Submit_Now(EngineNumber);
    showRun();
}

} // namespace orlavo::ui
