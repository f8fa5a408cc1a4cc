/*
 * Keeps the run history and drives the Run Report window for the main window. After each change of
 * the run, update takes the engines that ended from the sequencer, appends each one to a CSV
 * history file and refreshes the window if it is visible. The engine check boxes get tool tips
 * with their last outcome. The history is read only at the first tool-tip event, kept in m_last
 * and then updated as outcomes arrive. An empty history path turns off both the history and the
 * tool tips, since no filter is installed and record returns at once.
 */
#include "ui/run_report.h"

#include "core/files/file_error.h"
#include "core/run/run_sequencer.h"
#include "ui/file_path.h"
#include "ui/run_report_window.h"
#include "ui/window_placement.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>

namespace orlavo::ui {

// runs.csv in the per-user writable application data folder.
QString defaultHistoryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/runs.csv");
}

RunReport::RunReport(QWidget* mainWindow, Dialogs& dialogs, QString historyFile,
                     const std::array<QCheckBox*, 32>& checkBoxes)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_dialogs(dialogs)
    , m_historyFile(std::move(historyFile))
    , m_checkBoxes(checkBoxes)
{
    // Without a history file no check box is watched, so loadLastOutcomes never runs and m_last
    // stays empty.
    if (m_historyFile.isEmpty())
        return;
    for (QCheckBox* box : m_checkBoxes)
        box->installEventFilter(this);
}

void RunReport::update(orlavo::RunSequencer& run, const std::string& projectFile)
{
    for (const orlavo::EngineOutcome& ended : run.takeEnded())
        record(ended, projectFile);
    refreshWindow(run);
}

void RunReport::record(const orlavo::EngineOutcome& ended, const std::string& projectFile)
{
    if (m_historyFile.isEmpty())
        return;
    orlavo::HistoryEntry entry;
    // Local time to the second, for example "2024-01-31 14:05:09".
    entry.time = QDateTime::currentDateTime()
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     .toStdString();
    entry.projectFile = projectFile;
    entry.engineNumber = ended.engineNumber;
    entry.name = ended.name;
    entry.outcome = ended.outcome;
    entry.httpStatus = ended.httpStatus;
    entry.durationMs = ended.durationMs;
    entry.finalAddress = ended.finalAddress;

    // The tool tips show it whether or not the file takes it.
    if (m_last) {
        (*m_last)[entry.engineNumber] = entry;
        setToolTip(entry.engineNumber);
    }
    try {
        // The folder is made first, because the history may be the first file in it; if that
        // fails, appendHistory's own error reports it.
        QDir().mkpath(QFileInfo(m_historyFile).absolutePath());
        orlavo::appendHistory(toPath(m_historyFile), entry);
    } catch (const orlavo::FileError& error) {
        // Reported once; the run goes on without its history.
        if (m_historyError.isEmpty()) {
            m_historyError = QStringLiteral("The run history cannot be kept: ") + errorText(error);
            if (m_window)
                m_window->showHistoryError(m_historyError);
        }
    }
}

void RunReport::refreshWindow(const orlavo::RunSequencer& run)
{
    // A hidden window is skipped; showWindow refreshes it right after showing it.
    if (!m_window || !m_window->isVisible())
        return;
    m_window->showRun(run.outcomes(),
                      !run.running() && !orlavo::failedEngines(run.outcomes()).empty());
}

void RunReport::showWindow(const orlavo::RunSequencer& run)
{
    if (!m_window) {
        m_window = new RunReportWindow(m_dialogs, m_mainWindow);
        connect(m_window, &RunReportWindow::resubmitFailedRequested, this,
                &RunReport::resubmitFailedRequested);
        // An error that came before the window existed is shown once it is created.
        if (!m_historyError.isEmpty())
            m_window->showHistoryError(m_historyError);
        // Centred the first time; later it opens where the user left it.
        centreOnScreen(m_window, m_mainWindow);
    }
    // It is shown before refreshWindow, which ignores a hidden window.
    m_window->show();
    refreshWindow(run);
    m_window->raise();
    m_window->activateWindow();
}

bool RunReport::eventFilter(QObject* watched, QEvent* event)
{
    // The history is read when a tool tip is first wanted, not at start-up.
    if (event->type() == QEvent::ToolTip && !m_last)
        loadLastOutcomes();
    // The event is passed on, not eaten, so the tool tip appears with the text just set.
    return QObject::eventFilter(watched, event);
}

void RunReport::loadLastOutcomes()
{
    // The table exists even when the read fails, so a bad file is not read again at every tool
    // tip.
    m_last.emplace();
    try {
        *m_last = orlavo::readLastOutcomes(toPath(m_historyFile));
    } catch (const orlavo::FileError&) {
        // An unreadable history gives no tool tips; writing it reports the fault.
    }
    // Engines are numbered 1 to 32, and their check boxes are held at indexes 0 to 31.
    for (int n = 1; n <= 32; ++n)
        setToolTip(n);
}

void RunReport::setToolTip(int engineNumber)
{
    // An engine with no recorded outcome gets an empty tool tip, which shows nothing.
    const auto& entry = (*m_last)[engineNumber];
    m_checkBoxes[static_cast<std::size_t>(engineNumber - 1)]->setToolTip(
        entry ? QString::fromStdString(orlavo::lastRunText(*entry)) : QString());
}

} // namespace orlavo::ui
