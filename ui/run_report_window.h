#pragma once

#include "core/run/run_outcome.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orlavo::ui {

class Dialogs;

// The Run Report: one row per engine of the last run, in engine order, with
// what each answered. Non-modal; it fills in while the run goes on.
class RunReportWindow : public QWidget
{
    Q_OBJECT
public:
    RunReportWindow(Dialogs& dialogs, QWidget* parent);

    // The rows of a run; Resubmit Failed is offered when `canResubmit`.
    void showRun(const std::vector<orlavo::EngineOutcome>& run, bool canResubmit);
    // A history that could not be written, shown until the window closes.
    void showHistoryError(const QString& text);

signals:
    void resubmitFailedRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copyRequest();
    void exportReport(bool html);

    Dialogs& m_dialogs;
    std::vector<orlavo::EngineOutcome> m_run;
    QTableWidget* m_table = nullptr;
    QLabel* m_historyError = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_resubmit = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportHtml = nullptr;
};

} // namespace orlavo::ui
