#pragma once

#include "core/run/recorded_run.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orlavo::ui {

// The run history of the workspace's Runs section: the runs, newest first,
// with their counts; the run chosen (by mouse, arrow keys or Enter) shows in
// the report below.
class RunHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RunHistoryWindow(QWidget* parent);

    // Reads the history again; `projectFile` is the open project, which the
    // list is limited to while "Only this project" is ticked. The run the
    // report shows (`shownProject`, `shownRun`) is the one chosen.
    void showRuns(const std::vector<orlavo::RunSummary>& runs, const std::string& projectFile,
                  const std::string& shownProject = {}, const std::string& shownRun = {});
    // Why the history could not be read, in place of the list.
    void showProblem(const QString& text);

signals:
    void openRunRequested(const std::string& projectFile, const std::string& runId);
    // The list has come into view: time to read the history again.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void openCurrent();

    std::vector<orlavo::RunSummary> m_runs;
    std::vector<std::size_t> m_shown;  // index into m_runs of each table row
    std::string m_project;
    std::string m_shownProject;
    std::string m_shownRun;
    bool m_filling = false; // choosing the row of the run shown, which needs no showing
    QCheckBox* m_onlyProject = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_open = nullptr;
};

} // namespace orlavo::ui
