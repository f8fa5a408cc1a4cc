#pragma once

#include "core/catalogue/numbered_table.h"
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
}

namespace orlavo::ui {

class Dialogs;
class RunReportWindow;

// runs.csv in the user's data folder.
QString defaultHistoryFile();

// Keeps the Run Report window and the run history up to date with the run,
// and gives each engine check-box its last outcome as tool tip.
class RunReport : public QObject
{
    Q_OBJECT
public:
    // With an empty history file no history is kept.
    RunReport(QWidget* mainWindow, Dialogs& dialogs, QString historyFile,
              const std::array<QCheckBox*, 32>& checkBoxes);

    // Writes what ended since the last call to the history and shows the run.
    void update(orlavo::RunSequencer& run, const std::string& projectFile);
    void showWindow(const orlavo::RunSequencer& run);
    // The window, or nullptr until it is first shown.
    RunReportWindow* window() const { return m_window; }

signals:
    void resubmitFailedRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record(const orlavo::EngineOutcome& ended, const std::string& projectFile);
    void loadLastOutcomes();
    void setToolTip(int engineNumber);
    void refreshWindow(const orlavo::RunSequencer& run);

    QWidget* m_mainWindow;
    Dialogs& m_dialogs;
    QString m_historyFile;
    std::array<QCheckBox*, 32> m_checkBoxes;
    RunReportWindow* m_window = nullptr;
    QString m_historyError;  // the first failure to write the history
    // Read from the history at the first tool tip, then kept up to date.
    std::optional<orlavo::ByEngine<std::optional<orlavo::HistoryEntry>>> m_last;
};

} // namespace orlavo::ui
