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

// Tools > Run History: the runs of the history, newest first, with their
// counts; opening one shows it in the Run Report.
class RunHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RunHistoryWindow(QWidget* parent);

    // Reads the history again; `projectFile` is the open project, which the
    // list is limited to while "Only this project" is ticked.
    void showRuns(const std::vector<orlavo::RunSummary>& runs, const std::string& projectFile);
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
    QCheckBox* m_onlyProject = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_open = nullptr;
};

} // namespace orlavo::ui
