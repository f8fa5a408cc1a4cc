#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/run/recorded_run.h"
#include "core/run/run_history.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <string>

class QCheckBox;
class QWidget;

namespace orlavo {
class RunSequencer;
namespace store {
class Database;
}
}

namespace orlavo::ui {

class Dialogs;
class RunReportWindow;

// Keeps the run shown in the Run Report and the run history up to date with
// the run, and gives each engine check-box its last outcome as tool tip. The
// history is the only store: the report of an earlier run is read back from it.
class RunReport : public QObject
{
    Q_OBJECT
public:
    // Without a database no history is kept.
    RunReport(QWidget* mainWindow, Dialogs& dialogs, orlavo::store::Database* database,
              const std::array<QCheckBox*, 32>& checkBoxes);

    // A pass has just been submitted: a new run, or Resubmit Failed of the
    // run shown. Its queued engines go in the history at once, so that a run
    // cut short still shows which engines never ended.
    // A resubmit belongs to the run shown, whose project and site address it keeps.
    void startPass(const orlavo::RunSequencer& run, orlavo::RunKind kind,
                   const std::string& projectFile, const std::string& siteAddress);
    // Writes what ended since the last call to the history and shows the run.
    void update(orlavo::RunSequencer& run);
    // Shows the project's latest run from the history; nothing while a pass is on.
    void showLastRun(const std::string& projectFile);
    // Shows an earlier run (from the history).
    void showRun(const orlavo::RecordedRun& run);

    // The run the report shows: Resubmit Failed works on it.
    const orlavo::RecordedRun& shownRun() const { return m_shown; }
    bool passRunning() const { return m_passRunning; }

    // The report's view, a part of `parent` (made once).
    RunReportWindow* makeWindow(QWidget* parent);
    // The view, or nullptr until it is made.
    RunReportWindow* window() const { return m_window; }

signals:
    void resubmitFailedRequested();
    // A pass has ended; `historyProblem` is why the history could not be
    // written, the first time only in this program's life.
    void passEnded(const orlavo::RunCounts& counts, const QString& historyProblem);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write(const std::vector<orlavo::HistoryEntry>& entries);
    void loadLastOutcomes();
    void setToolTip(int engineNumber);
    void refreshWindow();

    QWidget* m_mainWindow;
    Dialogs& m_dialogs;
    orlavo::store::Database* m_database;
    std::array<QCheckBox*, 32> m_checkBoxes;
    RunReportWindow* m_window = nullptr;

    orlavo::RecordedRun m_shown;
    // The run the sequencer's pass belongs to; its lines go in the history.
    orlavo::PassInfo m_pass;
    bool m_passRunning = false;
    QString m_historyError;  // the first failure to write the history
    bool m_historyErrorTold = false;
    // Read from the history at the first tool tip, then kept up to date.
    std::optional<orlavo::ByEngine<std::optional<orlavo::HistoryEntry>>> m_last;
};

} // namespace orlavo::ui
