#pragma once

#include "core/site_check/check_store.h"
#include "core/site_check/site_summary.h"
#include "net/site_checker.h"
#include "core/store/database.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace orlavo::ui {

class Dialogs;

// The Site Check window: which pages search engines may crawl and index,
// and why the others may not. A summary per site on top, a row per page
// below; the ready pages can go on to IndexNow or to Google's inspection.
// Non-modal.
class SiteCheckWindow : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        Dialogs& dialogs;
        std::function<QString()> siteUrl; // the Site Info page's URL field
        orlavo::store::Database& database; // keeps the results
    };

    SiteCheckWindow(Deps deps, QWidget* parent = nullptr);

    // Checks these pages now, whatever was kept of them; refused while a
    // check goes on.
    void checkAgain(const QStringList& addresses);

    // Tests turn the pace off here.
    orlavo::net::SiteChecker& checker() { return m_checker; }

signals:
    // How a check goes, while it goes and once when it ends.
    void workChanged(const QString& status, bool working);
    // "Announce ready pages with IndexNow": the pages judged ready.
    void announceRequested(const QStringList& addresses);
    // "Inspect ready pages with Google": the same pages, for Search Console.
    void inspectRequested(const QStringList& addresses);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row
    {
        orlavo::site_check::StoredCheck check;
        bool kept = false; // from an earlier check
    };

    void build();
    void check();
    void readSitemap();
    void exportCsv();
    void addRow(Row row);
    void applyFilter();
    void showSummaries();
    void setWorking(bool working);
    QStringList readyAddresses() const;

    Deps m_deps;
    orlavo::net::SiteChecker m_checker;
    orlavo::site_check::CheckStore m_store;
    std::vector<Row> m_rows;
    std::vector<orlavo::site_check::SiteSummary> m_sites;

    QPlainTextEdit* m_addresses = nullptr;
    QLineEdit* m_sitemap = nullptr;
    QPushButton* m_readSitemap = nullptr;
    QSpinBox* m_maxAge = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_summary = nullptr;
    QCheckBox* m_notReadyOnly = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_announce = nullptr;
    QPushButton* m_inspect = nullptr;
};

} // namespace orlavo::ui
