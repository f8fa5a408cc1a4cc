/*
 * Shows one recorded run as a sortable table of engine outcomes under a summary line, and offers
 * copying, export and Resubmit Failed. showRun is the only way data comes in. It skips unchanged
 * input; otherwise it refills every row with SortItem cells, each holding a sort key and the row's
 * index in m_run. It then restores the selection and current row by engine number. rowAt maps any
 * table row, whatever the sort order, back to m_run through that index, and the copy and
 * button-state helpers read through it. The event filter routes the Copy key on the table to
 * copyRows.
 */
#include "ui/main_window/run_report_window.h"

#include "core/run/report_export.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/file_export.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orlavo::ui {

namespace {

// Column order matches the header labels; showRun's cell and sort-key arrays follow it. Columns
// before Address are sized to their contents, while Address stretches as the last section.
enum Column { Number, Engine, Result, Status, Time, Address, ColumnCount };

constexpr int SortRole = Qt::UserRole;
// Lets rowAt find the report row after sorting has moved it.
constexpr int IndexRole = Qt::UserRole + 1;  // the row's place in the run

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Sorts by the value kept under SortRole, not by the text shown.
class SortItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Comparing typed keys instead of text makes numbers sort by value, e.g. 9 before 10. A
        // pair that QVariant cannot order counts as not less.
        return QVariant::compare(data(SortRole), other.data(SortRole)) == QPartialOrdering::Less;
    }
};

// A tool tip that wraps a long address instead of running off the screen.
QString wrappedToolTip(const QString& plain)
{
    // Cuts the text to 2000 characters, then splits it into 80-character lines; e.g. a
    // 170-character address gives lines of 80, 80 and 10. Each piece is escaped on its own, so a
    // split never breaks an entity.
    constexpr int LineLength = 80;
    constexpr int MaxLength = 2000;
    QString shown = plain.left(MaxLength);
    QStringList lines;
    for (int at = 0; at < shown.size(); at += LineLength)
        lines << shown.mid(at, LineLength).toHtmlEscaped();
    // An ellipsis marks text that was cut.
    if (plain.size() > MaxLength)
        lines.last() += QStringLiteral("\u2026");
    // The <qt> wrapper makes Qt treat the tool tip as rich text, so <br> breaks the lines.
    return QStringLiteral("<qt>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</qt>");
}

QString summaryText(const orlavo::RecordedRun& run)
{
    if (run.rows.empty())
        return QStringLiteral("No run yet.");
    const orlavo::RunCounts counts = orlavo::countRun(run.rows);
    QString project = run.projectFile.empty() ? QStringLiteral("untitled")
                                              : QFileInfo(text(run.projectFile)).fileName();
    // The first arg call fills %1 and %2 together, so a % sign inside the start text or the
    // project name is not taken as a later placeholder.
    return QStringLiteral("Run of %1 (%2): %3 answered, %4 failed, %5 not reached; total time %6 s")
        .arg(text(orlavo::runStartText(run.id)), project)
        .arg(counts.answered)
        .arg(counts.failed)
        .arg(counts.notReached)
        .arg(text(orlavo::secondsText(counts.totalMs)));
}

} // namespace

RunReportWindow::RunReportWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("RunReport"));
    setWindowTitle(QStringLiteral("Run Report"));
    resize(640, 360);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ReportSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("ReportTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Engine"),
                                        QStringLiteral("Outcome"), QStringLiteral("HTTP status"),
                                        QStringLiteral("Time"), QStringLiteral("Final address")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->setSortingEnabled(true);
    // Rows first appear by engine number, until a header is clicked.
    m_table->sortByColumn(Number, Qt::AscendingOrder);
    m_table->setTabKeyNavigation(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);

    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("ReportRowMenu"));
    QAction* copyRows = m_rowMenu->addAction(QStringLiteral("&Copy Rows"));
    copyRows->setObjectName(QStringLiteral("CopyRows"));
    // Ctrl+C on the table itself is also caught by the event filter, which calls the same
    // copyRows.
    copyRows->setShortcut(QKeySequence::Copy);
    connect(copyRows, &QAction::triggered, this, &RunReportWindow::copyRows);
    QAction* copyAddress = m_rowMenu->addAction(QStringLiteral("Copy Request &Address"));
    copyAddress->setObjectName(QStringLiteral("CopyRequestAddress"));
    connect(copyAddress, &QAction::triggered, this, &RunReportWindow::copyRequest);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this, copyAddress](const QPoint& at) {
        // Re-enabled at each opening, since the current row may have changed since the last one.
        copyAddress->setEnabled(currentRequestKnown());
        m_rowMenu->popup(m_table->viewport()->mapToGlobal(at));
    });

    m_historyError = new QLabel(this);
    m_historyError->setObjectName(QStringLiteral("HistoryError"));
    m_historyError->setWordWrap(true);
    m_historyError->setStyleSheet(QStringLiteral("color: #a00000"));
    m_historyError->hide();

    m_copy = new QPushButton(QStringLiteral("&Copy Request"), this);
    m_copy->setObjectName(QStringLiteral("CopyRequest"));
    m_copy->setToolTip(QStringLiteral("Copies the address sent to the selected engine"));
    m_resubmit = new QPushButton(QStringLiteral("&Resubmit Failed"), this);
    m_resubmit->setObjectName(QStringLiteral("ResubmitFailed"));
    m_exportCsv = new QPushButton(QStringLiteral("Export C&SV..."), this);
    m_exportCsv->setObjectName(QStringLiteral("ExportCsv"));
    m_exportHtml = new QPushButton(QStringLiteral("Export &HTML..."), this);
    m_exportHtml->setObjectName(QStringLiteral("ExportHtml"));
    // What acts on the run, then what takes it elsewhere.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_resubmit);
    buttons->addStretch();
    buttons->addWidget(m_exportCsv);
    buttons->addWidget(m_exportHtml);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    layout->addWidget(m_historyError);
    layout->addLayout(buttons);

    connect(m_copy, &QPushButton::clicked, this, &RunReportWindow::copyRequest);
    // Runs kept before requests were, and requests too long to keep, have none to copy.
    connect(m_table, &QTableWidget::currentCellChanged, this,
            [this] { m_copy->setEnabled(currentRequestKnown()); });
    connect(m_resubmit, &QPushButton::clicked, this, &RunReportWindow::resubmitFailedRequested);
    connect(m_exportCsv, &QPushButton::clicked, this, [this] { exportReport(false); });
    connect(m_exportHtml, &QPushButton::clicked, this, [this] { exportReport(true); });
    // The table would copy the one cell under the cursor; the rows are wanted.
    m_table->installEventFilter(this);

    // m_resubmit is still enabled here, so the unchanged-run check fails and the empty state is
    // applied: "No run yet.", no rows, and the export and resubmit buttons disabled.
    showRun({}, false);
}

void RunReportWindow::showRun(const orlavo::RecordedRun& run, bool canResubmit)
{
    // Called at every tick and progress report; most change nothing here.
    if (run == m_run && canResubmit == m_resubmit->isEnabled()
        && m_table->rowCount() == static_cast<int>(run.rows.size()))
        return;
    m_run = run;
    m_summary->setText(summaryText(run));

    // The engine numbers of the selected rows and the current one, kept across the refill.
    std::vector<int> selected;
    // Selection and current row are remembered by engine number, not by table row, because the
    // refill and re-sort can move rows.
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        if (const orlavo::ReportRow* row = rowAt(index.row()))
            selected.push_back(row->engine.engineNumber);
    }
    const orlavo::ReportRow* current = rowAt(m_table->currentRow());
    // 0 stands for no current row, since engine numbers start at 1.
    const int currentEngine = current ? current->engine.engineNumber : 0;

    // With sorting on, the table would re-sort after each setItem and move rows under the loop.
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(run.rows.size()));
    const QIcon failedMark = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int row = 0; row < static_cast<int>(run.rows.size()); ++row) {
        const orlavo::ReportRow& shown = run.rows[static_cast<std::size_t>(row)];
        const orlavo::EngineOutcome& engine = shown.engine;
        const bool notReached = engine.outcome == orlavo::Outcome::NotReached;
        // A failed row finished without an answer and was reached; not-reached rows are greyed
        // instead of being marked red.
        const bool failed = engine.finished() && !engine.answered() && !notReached;
        const QString seconds = text(orlavo::rowSecondsText(shown));
        const QString cells[ColumnCount] = {
            QString::number(engine.engineNumber),
            text(engine.name),
            text(orlavo::rowOutcomeText(shown)),
            engine.httpStatus != 0 ? QString::number(engine.httpStatus) : QStringLiteral("\u2013"),
            engine.outcome == orlavo::Outcome::Loading ? QStringLiteral("\u2026")
                                                       : seconds.isEmpty() ? QString() : seconds + QStringLiteral(" s"),
            text(engine.finalAddress),
        };
        // Engine and outcome sort case-blind through lower-cased text, and status sorts
        // numerically. Time sorts as durationMs + 1, which leaves 0 for rows with no time; e.g. a
        // 0 ms row keys to 1 and sorts after a row with no time.
        const QVariant sortKeys[ColumnCount] = {
            engine.engineNumber, cells[Engine].toLower(), cells[Result].toLower(), engine.httpStatus,
            seconds.isEmpty() ? QVariant(qulonglong(0)) : QVariant(qulonglong(engine.durationMs + 1)),
            cells[Address],
        };
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new SortItem(cells[column]);
            item->setData(SortRole, sortKeys[column]);
            // Every cell carries the index, though rowAt reads it only from the Number cell.
            item->setData(IndexRole, row);
            if (failed)
                item->setBackground(QColor(0xff, 0xdd, 0xdd));
            if (notReached)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            if (column == Result && failed) {
                item->setIcon(failedMark);
                item->setToolTip(wrappedToolTip(cells[column] + QStringLiteral(": Resubmit Failed sends it again")));
            } else if (column == Address || column == Result) {
                item->setToolTip(cells[column].isEmpty() ? QString() : wrappedToolTip(cells[column]));
            }
            m_table->setItem(row, column, item);
        }
    }
    // Turning sorting back on re-sorts the table once by the header's current column and order.
    m_table->setSortingEnabled(true);
    // Address is left out, because as the last section it stretches.
    for (int column = 0; column < Address; ++column)
        m_table->resizeColumnToContents(column);

    // Runs after the re-sort, so rows are visited in display order; every row was just filled, so
    // rowAt is never null here.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const int number = rowAt(row)->engine.engineNumber;
        if (number == currentEngine)
            m_table->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
        if (std::ranges::find(selected, number) != selected.end())
            m_table->selectionModel()->select(m_table->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // With no earlier current row, the first row becomes current, so Copy Request has a row to act
    // on.
    if (currentEngine == 0 && m_table->rowCount() > 0)
        m_table->setCurrentCell(0, 0);
    m_copy->setEnabled(currentRequestKnown());
    m_exportCsv->setEnabled(!run.rows.empty());
    m_exportHtml->setEnabled(!run.rows.empty());
    m_resubmit->setEnabled(canResubmit);
}

const orlavo::ReportRow* RunReportWindow::rowAt(int row) const
{
    const QTableWidgetItem* item = row >= 0 ? m_table->item(row, Number) : nullptr;
    if (!item)
        return nullptr;
    const int index = item->data(IndexRole).toInt();
    // The stored index is checked against m_run, so an item out of step with the run yields
    // nullptr.
    return index >= 0 && index < static_cast<int>(m_run.rows.size())
               ? &m_run.rows[static_cast<std::size_t>(index)]
               : nullptr;
}

bool RunReportWindow::currentRequestKnown() const
{
    const orlavo::ReportRow* row = rowAt(m_table->currentRow());
    // Empty request text means there is nothing to copy.
    return row && !row->engine.request.empty();
}

void RunReportWindow::showHistoryError(const QString& message)
{
    m_historyError->setText(message);
    m_historyError->show();
}

bool RunReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the Copy key on the table is taken; returning true stops the table's own one-cell copy.
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copyRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString RunReportWindow::selectedRowsText() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows comes in selection order; sorting by view row gives the order shown.
    std::ranges::sort(rows);
    QStringList lines;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column) {
            // A tab or line break inside a cell would split it.
            QString cell = m_table->item(row, column)->text();
            cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
            cells << cell;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    // Every line ends with a newline, the last included; no selection gives an empty string, which
    // copyRows does not put on the clipboard.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void RunReportWindow::copyRows()
{
    const QString rows = selectedRowsText();
    if (!rows.isEmpty())
        QApplication::clipboard()->setText(rows);
}

void RunReportWindow::copyRequest()
{
    // The check also covers the case of no current row, so rowAt is not null on the next line.
    if (currentRequestKnown())
        QApplication::clipboard()->setText(text(rowAt(m_table->currentRow())->engine.request));
}

void RunReportWindow::exportReport(bool html)
{
    const char* extension = html ? "html" : "csv";
    FileDialogRequest request;
    request.folder = QDir::homePath();
    // The suggested name comes from the run's project and id, placed in the home folder.
    request.fileName = text(orlavo::exportFileName(m_run.projectFile, m_run.id, extension));
    request.filter = html ? QStringLiteral("Web Pages (*.html)") : QStringLiteral("CSV Files (*.csv)");
    request.defaultSuffix = QString::fromLatin1(extension);
    request.title = html ? QStringLiteral("Export Run Report as HTML")
                         : QStringLiteral("Export Run Report as CSV");
    const orlavo::ReportHeading heading{m_run.projectFile, m_run.siteAddress,
                                        orlavo::runStartText(m_run.id)};
    // Both formats are built from m_run's rows, not from the table, so the sort order shown does
    // not affect the file.
    exportToFile(m_dialogs, this, std::move(request),
                 html ? orlavo::reportHtml(m_run.rows, heading) : orlavo::reportCsv(m_run.rows, heading));
}

} // namespace orlavo::ui
