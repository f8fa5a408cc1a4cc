/*
 * Ties a run sequencer's passes to the history store and to the Run Report view. startPass opens a
 * pass, records each engine as Waiting, and starts or extends m_shown. update then writes the
 * engines that ended and folds outcomes into m_shown while it shows the pass's run. It emits
 * passEnded once the sequencer stops. showLastRun and showRun replace m_shown only between passes.
 * The check-boxes' tool tips come from m_last, which is read lazily at the first tool tip and
 * patched by update as engines end.
 */
#include "ui/main_window/run_report.h"

#include "core/files/file_error.h"
#include "core/run/history_store.h"
#include "core/run/last_outcomes.h"
#include "core/run/run_sequencer.h"
#include "ui/widgets/file_path.h"
#include "ui/main_window/run_report_window.h"

#include <QCheckBox>
#include <QEvent>

#include <chrono>

namespace orlavo::ui {

namespace {

// Local ISO time of the current moment; with milliseconds it serves as the run id in startPass.
std::string now(bool milliseconds = false)
{
    return orlavo::isoLocalTime(std::chrono::system_clock::now(), milliseconds);
}

} // namespace

RunReport::RunReport(QWidget* mainWindow, Dialogs& dialogs, orlavo::store::Database* database,
                     const std::array<QCheckBox*, 32>& checkBoxes)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_dialogs(dialogs)
    , m_database(database)
    , m_checkBoxes(checkBoxes)
{
    // Without a database the filters are never installed, so loadLastOutcomes, which dereferences
    // m_database, never runs.
    if (!m_database)
        return;
    for (QCheckBox* box : m_checkBoxes)
        box->installEventFilter(this);
}

void RunReport::startPass(const orlavo::RunSequencer& run, orlavo::RunKind kind,
                          const std::string& projectFile, const std::string& siteAddress)
{
    // A new run, or a resubmit with nothing shown, starts a fresh record keyed by a millisecond
    // stamp. Otherwise a resubmit keeps the shown run's id and project file, while the pass itself
    // takes the site address passed in.
    if (kind == orlavo::RunKind::Run || m_shown.id.empty())
        m_shown = {now(true), projectFile, siteAddress, {}};
    m_pass = {m_shown.id, kind, m_shown.projectFile, siteAddress};
    m_passRunning = true;
    orlavo::applyPass(m_shown, run.outcomes(), kind);

    std::vector<orlavo::HistoryEntry> queued;
    const std::string time = now();
    for (const orlavo::EngineOutcome& engine : run.outcomes()) {
        // Copies each outcome and overrides only its outcome, so the entry keeps the engine's
        // number, name and other fields.
        orlavo::EngineOutcome waiting = engine;
        waiting.outcome = orlavo::Outcome::Waiting;
        queued.push_back(orlavo::historyEntry(waiting, m_pass, time));
    }
    write(queued);
    refreshWindow();
}

void RunReport::update(orlavo::RunSequencer& run)
{
    const std::vector<orlavo::EngineOutcome> ended = run.takeEnded();
    // Before the first startPass, m_pass has no run id, so ended engines are neither written nor
    // shown.
    if (m_pass.runId.empty())
        return;
    std::vector<orlavo::HistoryEntry> entries;
    const std::string time = now();
    for (const orlavo::EngineOutcome& engine : ended) {
        // Every entry of one call shares the same time and carries the pass's run id, kind and
        // site address.
        entries.push_back(orlavo::historyEntry(engine, m_pass, time));
        // The tool tips show it whether or not the file takes it.
        if (m_last) {
            (*m_last)[engine.engineNumber] = entries.back();
            setToolTip(engine.engineNumber);
        }
    }
    write(entries);
    // Outcomes fold into m_shown only while it still shows the pass's run.
    if (m_shown.id == m_pass.runId)
        orlavo::applyPass(m_shown, run.outcomes(), m_pass.kind);
    // The pass ends on the first update that finds the sequencer stopped; clearing m_passRunning
    // keeps later updates from emitting passEnded again.
    if (m_passRunning && !run.running()) {
        m_passRunning = false;
        QString problem;
        // A write failure travels with only the first passEnded after it; later passes report an
        // empty problem.
        if (!m_historyError.isEmpty() && !m_historyErrorTold) {
            problem = m_historyError;
            m_historyErrorTold = true;
        }
        emit passEnded(orlavo::countRun(m_shown.rows), problem);
    }
    refreshWindow();
}

void RunReport::write(const std::vector<orlavo::HistoryEntry>& entries)
{
    // No database or no entries means no store call; e.g. an update with no ended engines writes
    // nothing.
    if (!m_database || entries.empty())
        return;
    try {
        orlavo::appendHistory(*m_database, entries);
    } catch (const orlavo::FileError& error) {
        // Said once; the run goes on without its history.
        if (m_historyError.isEmpty()) {
            // m_historyError stays set once filled, so a window made later by makeWindow still
            // shows it.
            m_historyError = QStringLiteral("The run history cannot be kept: ") + errorText(error);
            if (m_window)
                m_window->showHistoryError(m_historyError);
        }
    }
}

void RunReport::showLastRun(const std::string& projectFile)
{
    // While a pass runs, the report belongs to that pass, so requests to show another run are
    // ignored.
    if (m_passRunning)
        return;
    // With no database, no record for the project, or an unreadable store, the report falls back
    // to an empty run.
    m_shown = {};
    if (m_database) {
        try {
            if (auto last = orlavo::readRun(*m_database, projectFile))
                m_shown = std::move(*last);
        } catch (const orlavo::FileError&) {
            // An unreadable history shows no earlier run; writing it says why.
        }
    }
    refreshWindow();
}

void RunReport::showRun(const orlavo::RecordedRun& run)
{
    if (m_passRunning)
        return;
    m_shown = run;
    refreshWindow();
}

void RunReport::refreshWindow()
{
    if (!m_window)
        return;
    // Resubmit Failed is offered only between passes, and only when the shown run has at least one
    // failed engine.
    m_window->showRun(m_shown, !m_passRunning && !orlavo::failedEngines(m_shown).empty());
}

RunReportWindow* RunReport::makeWindow(QWidget* parent)
{
    // The window is made only on the first call; later calls return it and ignore `parent`.
    if (!m_window) {
        m_window = new RunReportWindow(m_dialogs, parent);
        connect(m_window, &RunReportWindow::resubmitFailedRequested, this,
                &RunReport::resubmitFailedRequested);
        // A failure recorded before the window existed is shown at once.
        if (!m_historyError.isEmpty())
            m_window->showHistoryError(m_historyError);
        refreshWindow();
    }
    return m_window;
}

bool RunReport::eventFilter(QObject* watched, QEvent* event)
{
    // The history is read when a tool tip is first wanted, not at start-up.
    if (event->type() == QEvent::ToolTip && !m_last)
        loadLastOutcomes();
    return QObject::eventFilter(watched, event);
}

void RunReport::loadLastOutcomes()
{
    // m_last is engaged before the read, so after a failed read the filter sees a table (empty)
    // and does not retry at every tool tip.
    m_last.emplace();
    try {
        *m_last = orlavo::readLastOutcomes(*m_database);
    } catch (const orlavo::FileError&) {
        // An unreadable history gives no tool tips; writing it reports the fault.
    }
    // Engine numbers 1 to 32 match the 32 check-boxes.
    for (int n = 1; n <= 32; ++n)
        setToolTip(n);
}

void RunReport::setToolTip(int engineNumber)
{
    const auto& entry = (*m_last)[engineNumber];
    // The box index is engineNumber - 1, e.g. engine 1 uses m_checkBoxes[0]; an engine with no
    // entry gets an empty tool tip, which clears any earlier one.
    m_checkBoxes[static_cast<std::size_t>(engineNumber - 1)]->setToolTip(
        entry ? QString::fromStdString(orlavo::lastRunText(*entry)) : QString());
}

} // namespace orlavo::ui
