#pragma once

#include "core/run/recorded_run.h"

#include <QWidget>

#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace orlavo::ui {

class Dialogs;

// The Run Report: one row per engine of a run, with what each answered, a
// summary line above. Non-modal; it fills in while the run goes on. Rows
// sort by any column; Ctrl+C copies the selected rows as tab-separated text.
class RunReportWindow : public QWidget
{
    Q_OBJECT
public:
    RunReportWindow(Dialogs& dialogs, QWidget* parent);

    // The rows of a run; Resubmit Failed is offered when `canResubmit`.
    void showRun(const orlavo::RecordedRun& run, bool canResubmit);
    // A history that could not be written, shown until the window closes.
    void showHistoryError(const QString& text);

    // The selected rows as tab-separated text, in the order shown.
    QString selectedRowsText() const;

signals:
    void resubmitFailedRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row of the run shown in table row `row`, or nullptr.
    const orlavo::ReportRow* rowAt(int row) const;
    bool currentRequestKnown() const;
    void copyRequest();
    void copyRows();
    void exportReport(bool html);

    Dialogs& m_dialogs;
    orlavo::RecordedRun m_run;
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
    QMenu* m_rowMenu = nullptr;
    QLabel* m_historyError = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_resubmit = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportHtml = nullptr;
};

} // namespace orlavo::ui
