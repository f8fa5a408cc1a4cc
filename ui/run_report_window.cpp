/*
 * Shows one table row per engine outcome of a run, and lets the user copy a row's request, ask for
 * failed engines to be resubmitted, or export the run as CSV or HTML. showRun keeps its own copy
 * of the run and rebuilds every row from it, skipping the work when nothing shown would change.
 * Copying and export read from that kept copy, not from the table cells. The Resubmit Failed
 * button only re-emits a signal, and a red label under the table shows a history error once one is
 * given.
 */
#include "ui/run_report_window.h"

#include "core/files/file_io.h"
#include "core/run/report_export.h"
#include "ui/dialogs.h"
#include "ui/file_path.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orlavo::ui {

namespace {

// Column indices in table order. ColumnCount sizes both the header labels and each row's cell
// array, so a new column goes before it and needs a label and a cell in the same place.
enum Column { Number, Engine, Result, Status, Time, Address, ColumnCount };

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Loading shows an ellipsis and any other unfinished state stays blank. A finished engine shows
// secondsText's result with an " s" suffix.
QString timeText(const orlavo::EngineOutcome& engine)
{
    if (engine.outcome == orlavo::Outcome::Loading)
        return QStringLiteral("\u2026");
    if (!engine.finished())
        return {};
    return text(orlavo::secondsText(engine.durationMs)) + QStringLiteral(" s");
}

} // namespace

RunReportWindow::RunReportWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("RunReport"));
    setWindowTitle(QStringLiteral("Run Report"));
    resize(640, 360);

    // The table starts with no rows; showRun sets the row count.
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("ReportTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Engine"),
                                        QStringLiteral("Outcome"), QStringLiteral("HTTP status"),
                                        QStringLiteral("Time"), QStringLiteral("Final address")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Tab moves focus on to the buttons instead of from cell to cell.
    m_table->setTabKeyNavigation(false);

    m_historyError = new QLabel(this);
    m_historyError->setObjectName(QStringLiteral("HistoryError"));
    m_historyError->setWordWrap(true);
    m_historyError->setStyleSheet(QStringLiteral("color: #a00000"));
    // Stays hidden until showHistoryError gives it a message.
    m_historyError->hide();

    m_copy = new QPushButton(QStringLiteral("&Copy Request"), this);
    m_copy->setObjectName(QStringLiteral("CopyRequest"));
    m_copy->setToolTip(QStringLiteral("Copies the address sent to the selected engine (Ctrl+C)"));
    m_resubmit = new QPushButton(QStringLiteral("&Resubmit Failed"), this);
    m_resubmit->setObjectName(QStringLiteral("ResubmitFailed"));
    m_exportCsv = new QPushButton(QStringLiteral("Export C&SV..."), this);
    m_exportCsv->setObjectName(QStringLiteral("ExportCsv"));
    m_exportHtml = new QPushButton(QStringLiteral("Export &HTML..."), this);
    m_exportHtml->setObjectName(QStringLiteral("ExportHtml"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseReport"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_copy, m_resubmit, m_exportCsv, m_exportHtml})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_historyError);
    layout->addLayout(buttons);

    connect(m_copy, &QPushButton::clicked, this, &RunReportWindow::copyRequest);
    connect(m_resubmit, &QPushButton::clicked, this, &RunReportWindow::resubmitFailedRequested);
    connect(m_exportCsv, &QPushButton::clicked, this, [this] { exportReport(false); });
    connect(m_exportHtml, &QPushButton::clicked, this, [this] { exportReport(true); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The table would copy the cell under the cursor; the request is wanted.
    m_table->installEventFilter(this);

    // An empty run against the button's default enabled state does not match the skip test, so
    // this pass runs and leaves Copy, both exports and Resubmit Failed disabled.
    showRun({}, false);
}

void RunReportWindow::showRun(const std::vector<orlavo::EngineOutcome>& run, bool canResubmit)
{
    // Called at every tick and progress report; most change nothing here.
    if (run == m_run && canResubmit == m_resubmit->isEnabled() && m_table->rowCount() == static_cast<int>(run.size()))
        return;
    m_run = run;
    // Read before setRowCount so that the selection can be restored after the rebuild.
    const int selected = m_table->currentRow();
    m_table->setRowCount(static_cast<int>(run.size()));
    const QIcon failedMark = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int row = 0; row < static_cast<int>(run.size()); ++row) {
        const orlavo::EngineOutcome& engine = run[static_cast<std::size_t>(row)];
        // Finished without an answer counts as failed: every cell gets a pink background and the
        // Outcome cell gets a warning icon.
        const bool failed = engine.finished() && !engine.answered();
        // The order must match Column. An HTTP status of 0 shows an empty cell.
        const QString cells[ColumnCount] = {
            QString::number(engine.engineNumber),
            text(engine.name),
            text(engine.describe()),
            engine.httpStatus != 0 ? QString::number(engine.httpStatus) : QString(),
            timeText(engine),
            text(engine.finalAddress),
        };
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (failed)
                item->setBackground(QColor(0xff, 0xdd, 0xdd));
            if (column == Result && failed) {
                item->setIcon(failedMark);
                item->setToolTip(QStringLiteral("Failed: Resubmit Failed sends it again"));
            } else if (column == Address || column == Result) {
                item->setToolTip(cells[column]);
            }
            m_table->setItem(row, column, item);
        }
    }
    // The address column is left out because the stretched last section fills the remaining width.
    for (int column = 0; column < Address; ++column)
        m_table->resizeColumnToContents(column);
    // A previous selection still in range is kept. With no previous selection (-1), the first row
    // becomes current so Ctrl+C has a row at once. A selection past the new end selects nothing
    // here.
    if (selected >= 0 && selected < m_table->rowCount())
        m_table->selectRow(selected);
    else if (m_table->rowCount() > 0 && selected < 0)
        m_table->setCurrentCell(0, 0);
    m_copy->setEnabled(!run.empty());
    m_exportCsv->setEnabled(!run.empty());
    m_exportHtml->setEnabled(!run.empty());
    m_resubmit->setEnabled(canResubmit);
}

void RunReportWindow::showHistoryError(const QString& message)
{
    m_historyError->setText(message);
    m_historyError->show();
}

void RunReportWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes the window; Escape with modifiers goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool RunReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Catches the copy key sequence before the table handles it. Returning true keeps the table
    // from copying the cell.
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copyRequest();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RunReportWindow::copyRequest()
{
    const int row = m_table->currentRow();
    // With no current row, or a row beyond the kept run, nothing is copied.
    if (row < 0 || row >= static_cast<int>(m_run.size()))
        return;
    QApplication::clipboard()->setText(text(m_run[static_cast<std::size_t>(row)].request));
}

void RunReportWindow::exportReport(bool html)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.folder = QDir::homePath();
    request.fileName = html ? QStringLiteral("run-report.html") : QStringLiteral("run-report.csv");
    request.filter = html ? QStringLiteral("Web Pages (*.html)") : QStringLiteral("CSV Files (*.csv)");
    request.defaultSuffix = html ? QStringLiteral("html") : QStringLiteral("csv");
    // The save dialog starts in the home folder with a file name and suffix for the chosen format.
    // An empty path means nothing was chosen.
    const QString path = m_dialogs.chooseFile(this, request);
    if (path.isEmpty())
        return;
    // A FileError from writing is shown in an error box over this window; any other exception
    // passes on to the caller.
    try {
        orlavo::replaceFileContent(toPath(path),
                                   html ? orlavo::reportHtml(m_run) : orlavo::reportCsv(m_run));
    } catch (const orlavo::FileError& error) {
        m_dialogs.showError(this, errorText(error));
    }
}

} // namespace orlavo::ui
