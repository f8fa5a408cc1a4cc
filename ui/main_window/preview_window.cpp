/*
 * Builds the request preview window and keeps it in step with the project. Each refresh asks the
 * source callback for fresh input and turns it into warnings, a line per personal detail with a
 * tooltip naming its receivers, and one Row per ticked engine. showRows then updates the table and
 * request text only where the new rows differ from m_rows. scheduleRefresh goes through a
 * single-shot timer, so a burst of changes gives one refresh. allText rebuilds the clipboard text
 * from m_rows with every request whole.
 */
#include "ui/main_window/preview_window.h"

#include "core/catalogue/request_fields.h"
#include "core/catalogue/request_warnings.h"
#include "core/catalogue/url_encoding.h"
#include "ui/widgets/control_factory.h"
#include "ui/widgets/program_icon.h"
#include "ui/widgets/window_placement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace orlavo::ui {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// count is how many of the ticked engines get a detail. For example (1, 1) gives "1 of 1 ticked
// engine" and (2, 3) gives "2 of 3 ticked engines".
QString engineCount(std::size_t count, int ticked)
{
    if (ticked == 1)
        return QStringLiteral("%1 of 1 ticked engine").arg(count);
    return QStringLiteral("%1 of %2 ticked engines").arg(count).arg(ticked);
}

// A field left empty goes out as an empty value: the engine learns nothing.
QString emptyMark(const orlavo::Profile& profile, orlavo::RequestField field)
{
    return orlavo::profileText(profile, field).empty() ? QStringLiteral(" (left empty)") : QString();
}

QString detailName(const orlavo::Profile& profile, orlavo::RequestField field)
{
    return toQString(orlavo::fieldLabel(field)) + emptyMark(profile, field);
}

// Lists only the personal fields that this engine's request carries, in requestFields order, each
// marked when empty. refresh shows an empty list as "none".
QStringList personalDetails(const orlavo::Profile& profile, int engine)
{
    QStringList details;
    for (orlavo::RequestField field : orlavo::requestFields(engine)) {
        if (orlavo::isPersonal(field))
            details << detailName(profile, field);
    }
    return details;
}

// Selectable, so the user can copy the warnings and the summary.
QLabel* makeSelectableLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

// The child widgets belong to this window through their Qt parents: they are made without one here
// and taken over when added to the splitter. Qt::Window makes this a top-level window while the
// main window remains its parent.
PreviewWindow::PreviewWindow(Source source, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Request Preview"));
    setWindowIcon(programIcon());
    setFont(windowFont());

    // Warnings and summary, the table and the requests share the height; the
    // user moves the borders between them.
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_warnings = makeSelectableLabel(top, QStringLiteral("PreviewWarnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setStyleSheet(QStringLiteral("color: #a00000"));
    // Stays hidden until refresh finds a warning.
    m_warnings->hide();
    topLayout->addWidget(m_warnings);
    m_summary = makeSelectableLabel(top, QStringLiteral("PreviewSummary"));
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->setWordWrap(true);
    topLayout->addWidget(m_summary);
    // The stretch keeps the labels at the top when the scroll area is taller than they are.
    topLayout->addStretch(1);
    auto* topScroll = new QScrollArea;
    topScroll->setObjectName(QStringLiteral("PreviewSummaryArea"));
    topScroll->setWidget(top);
    // Resizable, so the word-wrapped labels take the width of the area and wrap instead of
    // scrolling sideways.
    topScroll->setWidgetResizable(true);
    topScroll->setFrameShape(QFrame::NoFrame);

    m_table = new QTableWidget(0, 4);
    m_table->setObjectName(QStringLiteral("PreviewTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Engine"), QStringLiteral("Host"),
                                        QStringLiteral("Personal details"),
                                        QStringLiteral("Length (bytes)")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->setTabKeyNavigation(false);
    // The personal-details column takes the spare width; showRows sizes the other columns to their
    // contents.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* bottom = new QWidget;
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("&Requests of the next Submit, engine by engine:"), bottom);
    bottomLayout->addWidget(caption);
    m_requests = new QPlainTextEdit(bottom);
    m_requests->setObjectName(QStringLiteral("PreviewRequests"));
    m_requests->setReadOnly(true);
    m_requests->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_requests->setTabChangesFocus(true);
    // Requests are long and have no blanks to break at.
    m_requests->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The "&R" in the caption then moves focus to the request text.
    caption->setBuddy(m_requests);
    bottomLayout->addWidget(m_requests);

    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->setObjectName(QStringLiteral("PreviewParts"));
    // No part can be dragged down to nothing.
    parts->setChildrenCollapsible(false);
    parts->addWidget(topScroll);
    parts->addWidget(m_table);
    parts->addWidget(bottom);
    // With factors 1, 1 and 2, the requests get half of any extra height.
    parts->setStretchFactor(0, 1);
    parts->setStretchFactor(1, 1);
    parts->setStretchFactor(2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_copyAll = new QPushButton(QStringLiteral("&Copy all"), this);
    m_copyAll->setObjectName(QStringLiteral("CopyAll"));
    // Copies allText, not the shown text, so requests that are cut on screen go to the clipboard
    // whole.
    connect(m_copyAll, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(allText()); });
    buttons->addWidget(m_copyAll);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("PreviewClose"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Escape closes the window, as the Close button does.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Typing restarts the wait: the preview follows once the user pauses.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // start() on a running timer starts it again, so each change within 200 ms pushes the refresh
    // back.
    m_refresh->setInterval(RefreshDelayMs);
    connect(m_refresh, &QTimer::timeout, this, &PreviewWindow::refresh);

    resize(720, 600);
}

void PreviewWindow::showWindow()
{
    // Refreshes before showing, so the window opens up to date even though scheduleRefresh ignored
    // changes while it was hidden.
    refresh();
    // Beside the main window the first time; later it opens where the user left it.
    if (!m_placed && parentWidget()) {
        placeBeside(this, parentWidget());
        m_placed = true;
    }
    showInFront(this);
    m_requests->setFocus();
}

void PreviewWindow::scheduleRefresh()
{
    // A hidden window ignores changes; showWindow catches up when it opens.
    if (isVisible())
        m_refresh->start();
}

void PreviewWindow::refresh()
{
    // Stopping the timer keeps a pending refresh from repeating the work done here.
    m_refresh->stop();
    const PreviewInput input = m_source();
    const int ticked = static_cast<int>(std::ranges::count(input.ticked, true));

    QStringList warnings;
    for (const std::string& warning : orlavo::requestWarnings(input.profile, input.requests, input.ticked))
        warnings << toQString(warning);
    const QString warningText = warnings.join(QLatin1Char('\n'));
    // The text is set only when it differs, so an unchanged warning keeps the user's selection.
    if (warningText != m_warnings->text())
        m_warnings->setText(warningText);
    m_warnings->setVisible(!warnings.isEmpty());

    QStringList summary;
    QStringList receivers;  // which engines receive each detail, for the tooltip
    // With nothing ticked this line is the whole summary: the loop below skips every field.
    if (ticked == 0)
        summary << QStringLiteral("No engine is ticked: Submit sends nothing.");
    // field.engines holds the numbers of the ticked engines that receive the field; its size is
    // the count shown out of ticked.
    for (const orlavo::FieldSummary& field : orlavo::summariseFields(input.ticked)) {
        // A detail no ticked engine receives is not worth a line.
        if (ticked == 0 || !orlavo::isPersonal(field.field) || field.engines.empty())
            continue;
        summary << toQString(orlavo::fieldLabel(field.field)) + QStringLiteral(": ")
                       + engineCount(field.engines.size(), ticked)
                       + emptyMark(input.profile, field.field);
        QStringList names;
        // The engine names go only into the tooltip, one line per detail.
        for (int n : field.engines)
            names << toQString(input.requests[n].name);
        receivers << toQString(orlavo::fieldLabel(field.field)) + QStringLiteral(": ")
                         + names.join(QStringLiteral(", "));
    }
    const QString summaryText = summary.join(QLatin1Char('\n'));
    if (summaryText != m_summary->text()) {
        m_summary->setText(summaryText);
        m_summary->setToolTip(receivers.join(QLatin1Char('\n')));
    }

    std::vector<Row> rows;
    // Goes over the engine table from first to last inclusive, so rows come in engine order and
    // only ticked engines get one.
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n) {
        if (!input.ticked[n])
            continue;
        const QStringList details = personalDetails(input.profile, n);
        // The request is kept as the bytes sent, so its size is the byte length shown in the
        // table.
        rows.push_back({n, toQString(input.requests[n].name), toQString(input.hosts[n]),
                        details.isEmpty() ? QStringLiteral("none") : details.join(QStringLiteral(", ")),
                        orlavo::addressAsSent(input.requests[n].submitUrl)});
    }
    showRows(rows);
}

QString PreviewWindow::blockText(const Row& row, bool whole) const
{
    QString request;
    // Requests are cut by byte count. For example, a 5000-byte request shows its first 2000 bytes,
    // then an ellipsis and "(5000 bytes in all; ...)".
    if (whole || row.request.size() <= static_cast<std::size_t>(ShownRequestChars)) {
        request = toQString(row.request);
    } else {
        request = toQString(std::string_view(row.request).substr(0, ShownRequestChars))
                  + QStringLiteral("\u2026 (%1 bytes in all; Copy all copies it whole)")
                        .arg(row.request.size());
    }
    return row.name + QStringLiteral(" (") + row.host + QStringLiteral(")\n")
           + QStringLiteral("Personal details: ") + row.details + QLatin1Char('\n') + request;
}

// Only what changed is rebuilt: the table row by row, the text when any
// block differs.
void PreviewWindow::showRows(const std::vector<Row>& rows)
{
    // Equal rows mean nothing on screen needs changing.
    if (rows == m_rows)
        return;
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        // A row equal to the one shown at the same index is skipped. The item check makes sure the
        // cells exist, for instance after the row count grew.
        if (static_cast<std::size_t>(i) < m_rows.size() && m_rows[static_cast<std::size_t>(i)] == row
            && m_table->item(i, 0)) {
            continue;
        }
        const QString cells[] = {row.name, row.host, row.details, QString::number(row.request.size())};
        for (int column = 0; column < 4; ++column) {
            // Items are created the first time a cell is used and reused afterwards.
            QTableWidgetItem* item = m_table->item(i, column);
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(i, column, item);
            }
            // Text is set only when it differs.
            if (item->text() != cells[column])
                item->setText(cells[column]);
            if (column == 3) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Red marks requests longer than LongRequestBytes. Setting the default brush
                // otherwise clears the red from a row whose request got shorter.
                item->setForeground(row.request.size() > orlavo::LongRequestBytes
                                        ? QBrush(QColor(0xa0, 0, 0))
                                        : QBrush());
            }
        }
    }
    // Column 2 stretches, so it is left out.
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
    m_table->resizeColumnToContents(3);

    QStringList blocks;
    for (const Row& row : rows)
        blocks << blockText(row, false);
    const QString text = blocks.join(QStringLiteral("\n\n"));
    // m_rows is updated before the text, since allText and later comparisons read it.
    m_rows = rows;
    // Rewriting the same text would drop the user's selection and place.
    if (text != m_requests->toPlainText()) {
        // Keeps the scroll position across the rewrite.
        const int place = m_requests->verticalScrollBar()->value();
        m_requests->setPlainText(text);
        m_requests->verticalScrollBar()->setValue(place);
    }
}

QStringList PreviewWindow::summaryLines() const
{
    return m_summary->text().split(QLatin1Char('\n'));
}

QStringList PreviewWindow::warningLines() const
{
    // Empty warning text gives an empty list rather than one empty line.
    return m_warnings->text().isEmpty() ? QStringList() : m_warnings->text().split(QLatin1Char('\n'));
}

QString PreviewWindow::requestsText() const
{
    return m_requests->toPlainText();
}

QString PreviewWindow::allText() const
{
    QStringList blocks;
    for (const Row& row : m_rows)
        blocks << blockText(row, true);
    // Puts the warnings first, if there are any, then the summary, then each block whole, with
    // blank lines between and a final newline.
    QString text = m_summary->text() + QStringLiteral("\n\n") + blocks.join(QStringLiteral("\n\n"))
                   + QLatin1Char('\n');
    if (!m_warnings->text().isEmpty())
        text.prepend(m_warnings->text() + QStringLiteral("\n\n"));
    return text;
}

} // namespace orlavo::ui
