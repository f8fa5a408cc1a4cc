/*
 * Presents the database's page states as a table and decides what each page needs next. PagesModel
 * keeps one PageState per row and renders each column two ways: words and formatted times for
 * display, or plain numbers under SortRole so that times and next steps sort by value. nextStep
 * walks a page through check, readiness, send, inspection and Google's verdict, and the first
 * stage not yet passed wins. PagesFilter sits above the model: it keeps the rows that match the
 * address text and the chosen state, and sorts addresses in natural order. shownPagesCsv writes
 * whatever model it is given, row by row in that model's order.
 */
#include "ui/workspace/pages_model.h"

#include "core/files/csv.h"
#include "core/text/natural_order.h"

#include <QDateTime>

#include <limits>

namespace orlavo::ui {

namespace {

using orlavo::store::PageState;

// A send counts only when there was one and its answer was "received" or "key-pending"; any other
// answer leaves the page to be announced again.
bool taken(const PageState& page)
{
    return page.sentAt && (page.sendAnswer == "received" || page.sendAnswer == "key-pending");
}

// Only "pass" and "partial" count as indexed; an empty or any other verdict does not.
bool onGoogle(const PageState& page)
{
    return page.googleVerdict == "pass" || page.googleVerdict == "partial";
}

// An unset time gives empty text; a set one is shown in local time, to the minute.
QString timeText(const std::optional<std::int64_t>& time)
{
    return time ? QDateTime::fromSecsSinceEpoch(*time).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// A time an engine gave as text (RFC 3339), shown as the others are.
QDateTime engineTime(const std::string& s)
{
    // Both empty and unparseable text give an invalid QDateTime, which givenTime in data() tells
    // apart by looking at the string.
    return s.empty() ? QDateTime() : QDateTime::fromString(QString::fromStdString(s), Qt::ISODate);
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Nothing until a send. Status 0 shows only the answer word; otherwise status and word are joined,
// so 200 and "received" give "200 received".
QString answerText(const PageState& page)
{
    if (!page.sentAt)
        return {};
    if (page.sendStatus == 0)
        return text(page.sendAnswer);
    return QStringLiteral("%1 %2").arg(page.sendStatus).arg(text(page.sendAnswer));
}

} // namespace

// The checks run in order, so an earlier gap hides later ones. A ready page whose last send was
// refused returns Announce even if Google has already inspected it.
NextStep nextStep(const PageState& page)
{
    if (page.readiness.empty())
        return NextStep::Check;
    if (page.readiness == "could not check")
        return NextStep::CheckLater;
    if (page.readiness != "ready")
        return NextStep::Fix;
    if (!taken(page))
        return NextStep::Announce;
    if (!page.inspectedAt)
        return NextStep::Inspect;
    return onGoogle(page) ? NextStep::Nothing : NextStep::WaitForGoogle;
}

QString nextStepText(const PageState& page)
{
    switch (nextStep(page)) {
    case NextStep::Check:
        return QObject::tr("Check it");
    case NextStep::CheckLater:
        return QObject::tr("Check again later");
    case NextStep::Fix:
        return page.reasons.empty() ? QObject::tr("Fix what keeps it out")
                                    : QObject::tr("Fix: %1").arg(text(page.reasons));
    case NextStep::Announce:
        // A sentAt here means a send was made but not taken, so the step offers to send again and
        // quotes the refused answer.
        return page.sentAt ? QObject::tr("Announce again (last answer: %1)").arg(answerText(page))
                           : QObject::tr("Announce with IndexNow");
    case NextStep::Inspect:
        return QObject::tr("Inspect with Google");
    case NextStep::WaitForGoogle:
        return page.coverage.empty() ? QObject::tr("Wait for Google to index it")
                                     : QObject::tr("Not on Google yet: %1").arg(text(page.coverage));
    case NextStep::Nothing:
        break;
    }
    return QObject::tr("Nothing to do");
}

void PagesModel::setPages(std::vector<PageState> pages)
{
    // A reset makes attached views and proxies drop every old row before the new vector takes its
    // place.
    beginResetModel();
    m_pages = std::move(pages);
    endResetModel();
}

int PagesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and no cell has children.
    return parent.isValid() ? 0 : static_cast<int>(m_pages.size());
}

int PagesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PagesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PageState& p = m_pages[static_cast<std::size_t>(index.row())];
    // Under SortRole an unset time becomes -1, so never-done rows sort before every real time in
    // ascending order; for display it becomes empty text.
    const auto time = [role](const std::optional<std::int64_t>& t) -> QVariant {
        if (role == SortRole)
            return QVariant::fromValue<qint64>(t.value_or(-1));
        return timeText(t);
    };
    // Text that is not a time is shown as it came, and sorts after the times.
    const auto givenTime = [&](const std::string& given) -> QVariant {
        const QDateTime at = engineTime(given);
        if (!at.isValid())
            return role == SortRole ? QVariant::fromValue<qint64>(given.empty() ? -1 : std::numeric_limits<qint64>::max())
                                    : QVariant(text(given));
        return time(at.toSecsSinceEpoch());
    };
    if (role == Qt::DisplayRole || role == SortRole) {
        switch (index.column()) {
        case Address:
            return text(p.address);
        case Check:
            return p.readiness.empty() ? tr("not checked") : text(p.readiness);
        case Checked:
            return time(p.checkedAt);
        case Sent:
            return time(p.sentAt);
        case Answer:
            return answerText(p);
        case Google:
            return text(p.googleVerdict);
        case Coverage:
            return text(p.coverage);
        case Inspected:
            return time(p.inspectedAt);
        case GoogleCrawl:
            return givenTime(p.googleLastCrawl);
        case BingCrawl:
            return givenTime(p.bingLastCrawled);
        case YandexState:
            return text(p.yandexRecrawlState);
        case BaiduAnswer:
            return text(p.baiduAnswer);
        case Next:
            // The step sorts by its enum value, from Check through Nothing, and not by its words.
            return role == SortRole ? QVariant(static_cast<int>(nextStep(p))) : QVariant(nextStepText(p));
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (index.column()) {
        case Address:
            return text(p.address);
        case Check:
            return p.reasons.empty() ? QVariant() : QVariant(text(p.reasons));
        case Coverage:
        case Next:
        case BaiduAnswer:
            // The columns whose text tends to be cut off repeat their full display text as the
            // tooltip.
            return data(index, Qt::DisplayRole);
        default:
            return {};
        }
    }
    return {};
}

QVariant PagesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the column headings have text; rows get no heading.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Address:
        return tr("Address");
    case Check:
        return tr("Site check");
    case Checked:
        return tr("Checked");
    case Sent:
        return tr("IndexNow sent");
    case Answer:
        return tr("Answer");
    case Google:
        return tr("Google");
    case Coverage:
        return tr("Coverage");
    case Inspected:
        return tr("Inspected");
    case GoogleCrawl:
        return tr("Google: last crawl");
    case BingCrawl:
        return tr("Bing: last crawled");
    case YandexState:
        return tr("Yandex: re-crawl state");
    case BaiduAnswer:
        return tr("Baidu: accepted");
    case Next:
        return tr("Next step");
    default:
        return {};
    }
}

void PagesFilter::setState(PageFilter state)
{
    m_state = state;
    invalidateRowsFilter();
}

void PagesFilter::setText(const QString& text)
{
    m_text = text;
    invalidateRowsFilter();
}

bool PagesFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // The source model must be a PagesModel, and sourceRow indexes its vector directly.
    const auto* pages = static_cast<const PagesModel*>(sourceModel());
    const PageState& p = pages->page(sourceRow);
    // The text test comes first, and an empty text lets every address through.
    if (!m_text.isEmpty() && !text(p.address).contains(m_text, Qt::CaseInsensitive))
        return false;
    switch (m_state) {
    case PageFilter::All:
        return true;
    case PageFilter::NotChecked:
        return p.readiness.empty();
    case PageFilter::NotReady:
        // "could not check" counts as not ready here, although nextStep gives it a step of its
        // own.
        return !p.readiness.empty() && p.readiness != "ready";
    case PageFilter::NotAnnounced:
        return p.readiness == "ready" && !taken(p);
    case PageFilter::Changed:
        return orlavo::store::changedSinceTaken(p);
    case PageFilter::NotIndexed:
        return taken(p) && !onGoogle(p);
    case PageFilter::Indexed:
        return onGoogle(p);
    case PageFilter::NotCrawledByBing:
        // A Bing-specific submission counts as well as an IndexNow send that was taken; an empty
        // crawl text means Bing reported no crawl.
        return (taken(p) || p.bingTakenAt) && p.bingLastCrawled.empty();
    case PageFilter::YandexFailed:
        return p.yandexRecrawlState == "FAILED";
    case PageFilter::NotTakenByBaidu:
        return p.readiness == "ready" && p.baiduAnswer != "accepted";
    }
    return true;
}

bool PagesFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The indexes here are source indexes. Other columns are compared by the base class, on the
    // proxy's sort role.
    if (left.column() != PagesModel::Address)
        return QSortFilterProxyModel::lessThan(left, right);
    const auto* pages = static_cast<const PagesModel*>(sourceModel());
    return orlavo::text::naturalLess(pages->page(left.row()).address, pages->page(right.row()).address);
}

// Cells use the display role, so times appear formatted and the step in words. Given the filter,
// only the rows that pass are written, in sorted order.
std::string shownPagesCsv(const QAbstractItemModel& shown)
{
    std::string out;
    std::vector<std::string> fields;
    for (int column = 0; column < shown.columnCount(); ++column)
        fields.push_back(shown.headerData(column, Qt::Horizontal).toString().toStdString());
    appendSpreadsheetRecord(out, fields);
    for (int row = 0; row < shown.rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < shown.columnCount(); ++column)
            fields.push_back(shown.index(row, column).data().toString().toStdString());
        appendSpreadsheetRecord(out, fields);
    }
    return out;
}

} // namespace orlavo::ui
