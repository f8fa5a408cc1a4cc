#pragma once

#include "core/store/page_state.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <string>
#include <vector>

namespace orlavo::ui {

// What a page most needs next, from what the database knows of it.
enum class NextStep {
    Check,          // never checked
    CheckLater,     // the check could not reach it
    Fix,            // not ready: the reasons say what keeps it out
    Announce,       // ready, never sent, or the last send was not taken
    Inspect,        // taken by IndexNow, never inspected by Google
    WaitForGoogle,  // inspected, not on Google (yet)
    Nothing,        // on Google
};
NextStep nextStep(const orlavo::store::PageState& page);
QString nextStepText(const orlavo::store::PageState& page);

// One row per page of the site: its check, its last IndexNow send and
// Google's last inspection, and the next step in words.
class PagesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The next step stands beside the address: where the table is wider than
    // its room, the columns that scroll are the details behind it.
    enum Column {
        Address,
        Next,
        Check,
        Checked,
        Sent,
        Answer,
        Google,
        Coverage,
        GoogleCrawl,
        Inspected,
        BingCrawl,
        YandexState,
        BaiduAnswer,
        ColumnCount
    };
    // The value a column sorts by (times as numbers, not as shown).
    static constexpr int SortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setPages(std::vector<orlavo::store::PageState> pages);
    const orlavo::store::PageState& page(int row) const { return m_pages[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<orlavo::store::PageState> m_pages;
};

// Which pages the state filter lets through.
enum class PageFilter {
    All,
    NotChecked,
    NotReady,
    NotAnnounced,
    Changed,          // its sitemap dates it after IndexNow last took it
    NotIndexed,
    Indexed,
    NotCrawledByBing, // announced (IndexNow or Bing's own submission), no crawl Bing told of
    YandexFailed,     // Yandex's re-crawl of it failed
    NotTakenByBaidu,  // ready, and Baidu has not said it took it
};

class PagesFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setState(PageFilter state);
    // Pages whose address holds `text`, in any case.
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Addresses in the order people read them: item-2 before item-10.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    PageFilter m_state = PageFilter::All;
    QString m_text;
};

// The rows shown, in the order shown, as CSV with a heading line.
std::string shownPagesCsv(const QAbstractItemModel& shown);

} // namespace orlavo::ui
