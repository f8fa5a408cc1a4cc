/*
 * Builds and refreshes a non-modal window that previews what the next Submit would send. A Source
 * function supplies a fresh PreviewInput at each refresh. The input becomes a summary label, with
 * one line per personal detail and a tool tip naming the engines that receive it, and a read-only
 * text with one block per ticked engine. scheduleRefresh folds many changes into one refresh
 * through a zero-interval single-shot timer and does nothing while the window is hidden, so
 * showWindow refreshes before it shows. The text box is rewritten only when its text differs,
 * which keeps the user's selection and scroll place.
 */
#include "ui/preview_window.h"

#include "core/catalogue/request_fields.h"
#include "ui/control_factory.h"
#include "ui/window_placement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace orlavo::ui {

namespace {

QString toQString(std::string_view text)
{
    // A string_view need not end in a null, so its size is passed along with its data.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// With 5 engines ticked and 3 of them receiving the detail this gives "3 of 5 ticked engines";
// with 1 ticked the singular form is used.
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

// Only the personal fields of the engine's request are listed, in the order requestFields gives
// them, each with its empty mark. An empty list is shown as "none" by refresh.
QStringList personalDetails(const orlavo::Profile& profile, int engine)
{
    QStringList details;
    for (orlavo::RequestField field : orlavo::requestFields(engine)) {
        if (orlavo::isPersonal(field))
            details << detailName(profile, field);
    }
    return details;
}

QLabel* makeSelectableLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Selectable, so the user can copy a part of the summary.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

// Qt::Window makes it a top-level window even though it has a parent, so it floats on its own yet
// is destroyed with the main window.
PreviewWindow::PreviewWindow(Source source, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Request Preview"));
    setWindowIcon(QIcon(QStringLiteral(":/orlavo/icon.ico")));
    setFont(windowFont());

    auto* layout = new QVBoxLayout(this);
    m_summary = makeSelectableLabel(this, QStringLiteral("PreviewSummary"));
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_summary);

    auto* caption = new QLabel(QStringLiteral("&Requests of the next Submit, engine by engine:"), this);
    layout->addWidget(caption);
    m_requests = new QPlainTextEdit(this);
    m_requests->setObjectName(QStringLiteral("PreviewRequests"));
    m_requests->setReadOnly(true);
    m_requests->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab moves on to the buttons instead of being typed into the box.
    m_requests->setTabChangesFocus(true);
    // Requests are long and have no blanks to break at.
    m_requests->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The caption's "&R" gives Alt+R, which moves focus to the requests.
    caption->setBuddy(m_requests);
    layout->addWidget(m_requests, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_copyAll = new QPushButton(QStringLiteral("&Copy all"), this);
    m_copyAll->setObjectName(QStringLiteral("CopyAll"));
    connect(m_copyAll, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(allText()); });
    buttons->addWidget(m_copyAll);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("PreviewClose"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Escape closes the window. Without delete-on-close, closing only hides it, so m_placed and
    // the texts survive to the next showWindow.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // Starting the timer while it runs restarts it, so any number of scheduleRefresh calls before
    // the event loop runs give a single timeout.
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &PreviewWindow::refresh);

    resize(720, 540);
}

void PreviewWindow::showWindow()
{
    // Changes that came while the window was hidden were not scheduled, so the texts are brought
    // up to date before showing.
    refresh();
    // Centred the first time; later it opens where the user left it.
    if (!m_placed) {
        centreOnScreen(this, parentWidget());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    m_requests->setFocus();
}

void PreviewWindow::scheduleRefresh()
{
    if (isVisible())
        m_refresh->start();
}

void PreviewWindow::refresh()
{
    // A refresh already pending is cancelled, since this one covers it.
    m_refresh->stop();
    const PreviewInput input = m_source();
    // The ticked count drives both the "nothing ticked" line and the singular or plural wording of
    // each summary line.
    const int ticked = static_cast<int>(std::ranges::count(input.ticked, true));

    QStringList summary;
    QStringList receivers;  // which engines receive each detail, for the tooltip
    if (ticked == 0)
        summary << QStringLiteral("No engine is ticked: Submit sends nothing.");
    for (const orlavo::FieldSummary& field : orlavo::summariseFields(input.ticked)) {
        // With nothing ticked, only the notice line appears; fields that are not personal never
        // appear.
        if (ticked == 0 || !orlavo::isPersonal(field.field))
            continue;
        summary << toQString(orlavo::fieldLabel(field.field)) + QStringLiteral(": ")
                       + engineCount(field.engines.size(), ticked)
                       + emptyMark(input.profile, field.field);
        QStringList names;
        // field.engines holds engine numbers, which index the request table directly.
        for (int n : field.engines)
            names << toQString(input.requests[n].name);
        receivers << toQString(orlavo::fieldLabel(field.field)) + QStringLiteral(": ")
                         + (names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")));
    }
    m_summary->setText(summary.join(QLatin1Char('\n')));
    m_summary->setToolTip(receivers.join(QLatin1Char('\n')));

    QStringList blocks;
    // The first and last engine numbers are both included, so the blocks follow engine order.
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n) {
        if (!input.ticked[n])
            continue;
        const QStringList details = personalDetails(input.profile, n);
        blocks << toQString(input.requests[n].name) + QStringLiteral(" (")
                      + toQString(input.hosts[n]) + QStringLiteral(")\n")
                      + QStringLiteral("Personal details: ")
                      + (details.isEmpty() ? QStringLiteral("none") : details.join(QStringLiteral(", ")))
                      + QLatin1Char('\n') + toQString(input.requests[n].submitUrl);
    }
    const QString text = blocks.join(QStringLiteral("\n\n"));
    // Rewriting the same text would drop the user's selection and place.
    if (text != m_requests->toPlainText()) {
        // setPlainText moves the view back to the top, so the scroll place is saved and put back.
        const int place = m_requests->verticalScrollBar()->value();
        m_requests->setPlainText(text);
        m_requests->verticalScrollBar()->setValue(place);
    }
}

QStringList PreviewWindow::summaryLines() const
{
    // An empty summary still splits into one empty line.
    return m_summary->text().split(QLatin1Char('\n'));
}

QString PreviewWindow::requestsText() const
{
    return m_requests->toPlainText();
}

QString PreviewWindow::allText() const
{
    // Summary, a blank line, the engine blocks, then a final newline.
    return m_summary->text() + QStringLiteral("\n\n") + requestsText() + QLatin1Char('\n');
}

} // namespace orlavo::ui
