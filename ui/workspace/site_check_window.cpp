/*
 * A window of its own that checks whether pages are ready. It takes addresses typed in or read
 * from a sitemap, keeps recent results from the CheckStore, and sends the rest to SiteChecker.
 * Each verdict is put into m_store as it arrives and added as a table row; the store is written to
 * the database when the checker finishes. m_rows holds one Row per table line in arrival order,
 * and each Verdict item stores its index so the link survives sorting. Ready rows feed the
 * announce and inspect signals, every row feeds the CSV export, and workChanged reports progress
 * outward.
 */
#include "ui/workspace/site_check_window.h"

#include "ui/workspace/work_progress.h"

#include "core/files/file_error.h"
#include "core/store/site_overview.h"
#include "core/site_check/checked_pages_csv.h"
#include "core/store/database.h"
#include "net/indexnow_service.h"
#include "ui/widgets/file_export.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/named_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>

namespace orlavo::ui {

using namespace orlavo::site_check;

namespace {

// Two overloads: the string_view one passes the length explicitly, since a view need not end in a
// null.
QString text(const std::string& s) { return QString::fromStdString(s); }
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Column order in the table; ColumnCount sizes it.
enum Column { VerdictColumn, AddressColumn, ReasonColumn, CheckedColumn, ColumnCount };

// Unknown, and any value not listed, gets the warning icon.
QIcon verdictIcon(Readiness r)
{
    QStyle* style = QApplication::style();
    switch (r) {
    case Readiness::Ready:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case Readiness::NotReady:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Readiness::Unknown:
        break;
    }
    return style->standardIcon(QStyle::SP_MessageBoxWarning);
}

// Whole seconds since the epoch from the system clock, the scale that checkedAt and the store's
// age checks use.
std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

SiteCheckWindow::SiteCheckWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("SiteCheckWindow"));
    setWindowTitle(tr("Site Check"));
    build();

    // Each verdict is stored and shown at once, stamped with the same second, so the store holds
    // every page judged so far before the run ends.
    connect(&m_checker, &net::SiteChecker::pageJudged, this, [this](const PageVerdict& v) {
        const std::int64_t now = nowSeconds();
        m_store.put(v, now);
        addRow({{now, v.address, v.readiness, v.reasons}, false});
    });
    // Summaries build up over the run, one per site, and the label is redrawn each time.
    connect(&m_checker, &net::SiteChecker::siteChecked, this, [this](const SiteSummary& s) {
        m_sites.push_back(s);
        showSummaries();
        // The Overview tells what this robots.txt said until the next check.
        try {
            store::keepRobotsFindings(m_deps.database, s.site, store::robotsFindings(s, nowSeconds()));
        } catch (const FileError& e) {
            m_progressText->setText(tr("The results could not be kept: %1.").arg(text(std::string(e.what()))));
        }
    });
    // The range is set again on every report, since the total comes with it. Once done reaches
    // total, -1 is passed instead of the estimate. At 3 of 10 the label reads "3 of 10 pages
    // checked", plus any time-left text.
    connect(&m_checker, &net::SiteChecker::progress, this, [this](int done, int total, qint64 msLeft) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        const QString left = timeLeftText(done < total ? msLeft : -1);
        m_progressText->setText(tr("%1 of %2 pages checked").arg(done).arg(total)
                                + (left.isEmpty() ? QString() : QStringLiteral("; ") + left));
        emit workChanged(m_progressText->text(), true);
    });
    connect(&m_checker, &net::SiteChecker::finished, this, [this](bool cancelled) {
        // The store is saved even after a cancel, so the pages already judged are kept.
        try {
            m_store.save(m_deps.database);
        } catch (const FileError& e) {
            // The save error stays in the label, and the cancel message is not written over it.
            m_progressText->setText(tr("The results could not be kept: %1.").arg(text(std::string(e.what()))));
            setWorking(false);
            return;
        }
        if (cancelled)
            m_progressText->setText(tr("Cancelled; the pages checked so far are kept."));
        setWorking(false);
    });
}

void SiteCheckWindow::build()
{
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    m_addresses = named(new QPlainTextEdit(this), "AddressesEdit");
    m_addresses->setPlaceholderText(tr("one address a line; empty: the site address"));
    m_addresses->setTabChangesFocus(true);
    // At most 100,000 lines of addresses are kept.
    m_addresses->setMaximumBlockCount(100000);
    // Five lines tall, plus 12 pixels for the frame.
    m_addresses->setFixedHeight(m_addresses->fontMetrics().lineSpacing() * 5 + 12);
    auto* addressesLabel = new QLabel(tr("&Pages:"), this);
    addressesLabel->setBuddy(m_addresses);
    form->addRow(addressesLabel, m_addresses);

    auto* sitemapRow = new QHBoxLayout;
    m_sitemap = named(new QLineEdit(this), "SitemapEdit");
    m_sitemap->setPlaceholderText(tr("address of a sitemap, to fill the pages from it"));
    m_readSitemap = named(new QPushButton(tr("&Read sitemap"), this), "ReadSitemapButton");
    sitemapRow->addWidget(m_sitemap, 1);
    sitemapRow->addWidget(m_readSitemap);
    auto* sitemapLabel = new QLabel(tr("Site&map:"), this);
    sitemapLabel->setBuddy(m_sitemap);
    form->addRow(sitemapLabel, sitemapRow);

    auto* ageRow = new QHBoxLayout;
    m_maxAge = named(new QSpinBox(this), "MaxAgeSpin");
    // From 0 to a year in hours. 0 shows as "always" and makes check() ignore earlier results.
    m_maxAge->setRange(0, 24 * 365);
    m_maxAge->setValue(24);
    m_maxAge->setSuffix(tr(" hours"));
    m_maxAge->setSpecialValueText(tr("always"));
    ageRow->addWidget(m_maxAge);
    ageRow->addStretch(1);
    auto* ageLabel = new QLabel(tr("Check &again after:"), this);
    ageLabel->setBuddy(m_maxAge);
    ageLabel->setToolTip(tr("A page checked more recently keeps its result; pages that could not be "
                            "checked are always checked again."));
    form->addRow(ageLabel, ageRow);
    layout->addLayout(form);

    auto* runRow = new QHBoxLayout;
    m_check = named(new QPushButton(tr("&Check"), this), "CheckButton");
    m_check->setDefault(true);
    m_cancel = named(new QPushButton(tr("Cance&l"), this), "CancelButton");
    m_cancel->setEnabled(false);
    m_progress = named(new QProgressBar(this), "CheckProgress");
    // A range of 0 to 1 shows an idle, empty bar; a range of 0 to 0 would show Qt's busy
    // indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    runRow->addWidget(m_check);
    runRow->addWidget(m_cancel);
    runRow->addWidget(m_progress, 1);
    layout->addLayout(runRow);
    m_progressText = named(new QLabel(tr("One request a second per site, four at the most at once."), this),
                           "ProgressLabel");
    m_progressText->setWordWrap(true);
    layout->addWidget(m_progressText);

    m_summary = named(new QLabel(this), "SummaryLabel");
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setMinimumWidth(100);
    m_summary->hide(); // until a check has something to say
    layout->addWidget(m_summary);

    m_notReadyOnly = named(new QCheckBox(tr("&Not ready only"), this), "NotReadyOnlyCheck");
    layout->addWidget(m_notReadyOnly);

    // A QTableWidget owns its items, which addRow creates one set per row.
    m_table = named(new QTableWidget(0, ColumnCount, this), "PagesTable");
    m_table->setHorizontalHeaderLabels({tr("Verdict"), tr("Address"), tr("Reason"), tr("Checked")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSortingEnabled(true);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(AddressColumn, QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(ReasonColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(VerdictColumn, fontMetrics().horizontalAdvance(QStringLiteral("could not check")) + 40);
    m_table->setColumnWidth(AddressColumn, fontMetrics().averageCharWidth() * 28);
    layout->addWidget(m_table, 1);

    auto* bottom = new QHBoxLayout;
    m_export = named(new QPushButton(tr("&Export CSV..."), this), "ExportCsvButton");
    m_announce = named(new QPushButton(tr("Announce ready pages with &IndexNow"), this), "AnnounceButton");
    m_inspect = named(new QPushButton(tr("Inspect ready pages with &Google"), this), "InspectWithGoogleButton");
    m_inspect->setToolTip(tr("Fills Google Search Console's inspection list; the inspections start when you press Inspect there"));
    bottom->addWidget(m_export);
    bottom->addStretch(1);
    bottom->addWidget(m_announce);
    bottom->addWidget(m_inspect);
    layout->addLayout(bottom);
    m_export->setEnabled(false);
    m_announce->setEnabled(false);
    m_inspect->setEnabled(false);

    connect(m_check, &QPushButton::clicked, this, &SiteCheckWindow::check);
    // Cancel goes straight to the checker; its finished signal then saves and resets the buttons.
    connect(m_cancel, &QPushButton::clicked, &m_checker, &net::SiteChecker::cancel);
    connect(m_readSitemap, &QPushButton::clicked, this, &SiteCheckWindow::readSitemap);
    connect(m_notReadyOnly, &QCheckBox::toggled, this, &SiteCheckWindow::applyFilter);
    connect(m_export, &QPushButton::clicked, this, &SiteCheckWindow::exportCsv);
    connect(m_announce, &QPushButton::clicked, this, [this] { emit announceRequested(readyAddresses()); });
    connect(m_inspect, &QPushButton::clicked, this, [this] { emit inspectRequested(readyAddresses()); });
}

void SiteCheckWindow::showEvent(QShowEvent* event)
{
    // The site address fills in only an empty list, so addresses already typed survive reopening
    // the window.
    if (m_addresses->toPlainText().trimmed().isEmpty() && m_deps.siteUrl)
        m_addresses->setPlainText(m_deps.siteUrl());
    QWidget::showEvent(event);
}

void SiteCheckWindow::checkAgain(const QStringList& addresses)
{
    // One check of the site at a time: a second would double its pace.
    if (m_checker.busy()) {
        m_deps.dialogs.showError(this, tr("A check is still going on: wait for it to end, or cancel it first"));
        return;
    }
    // The given addresses replace the list, and an age of 0 makes every one of them be checked
    // afresh.
    m_addresses->setPlainText(addresses.join(QLatin1Char('\n')));
    m_maxAge->setValue(0);
    check();
}

void SiteCheckWindow::check()
{
    std::vector<std::string> addresses;
    // Lines are trimmed, blank ones skipped, and repeats dropped, keeping the first occurrence in
    // order.
    for (const QString& line : m_addresses->toPlainText().split(QLatin1Char('\n'))) {
        const QString a = line.trimmed();
        if (!a.isEmpty() && std::find(addresses.begin(), addresses.end(), a.toStdString()) == addresses.end())
            addresses.push_back(a.toStdString());
    }
    if (addresses.empty()) {
        m_deps.dialogs.showError(this, tr("There is no page to check: give the addresses, read a sitemap, "
                                          "or fill in URL on the Site Info page"));
        return;
    }
    try {
        // The store is reloaded on each run. If that fails, an empty store means nothing counts as
        // recent.
        m_store = CheckStore::load(m_deps.database);
    } catch (const FileError& e) {
        m_store = CheckStore();
        m_progressText->setText(tr("Earlier results could not be read (%1); every page is checked afresh.")
                                    .arg(text(std::string(e.what()))));
    }
    // Results of the previous run are cleared, and their buttons disabled, before any row is
    // added.
    m_rows.clear();
    m_sites.clear();
    m_table->setRowCount(0);
    for (QPushButton* b : {m_export, m_announce, m_inspect})
        b->setEnabled(false);
    showSummaries();

    const std::int64_t now = nowSeconds();
    // Hours to seconds: the default 24 gives 86,400.
    const std::int64_t maxAge = std::int64_t(m_maxAge->value()) * 3600;
    std::vector<std::string> toCheck;
    for (const std::string& a : addresses) {
        // With an age of 0 the store is not consulted. Otherwise a result is reused only when
        // needsCheck says it is fresh enough.
        const StoredCheck* kept = maxAge > 0 && !m_store.needsCheck(a, now, maxAge) ? m_store.find(a) : nullptr;
        if (kept) {
            StoredCheck row = *kept;
            // The kept copy is shown under the address as it was typed.
            row.address = a;
            addRow({row, true});
        } else {
            toCheck.push_back(a);
        }
    }
    if (toCheck.empty()) {
        m_progressText->setText(tr("Every page was checked less than %1 hours ago; set Check again after to "
                                   "\"always\" to check them now.").arg(m_maxAge->value()));
        // No run starts, but setWorking still reports the message through workChanged.
        setWorking(false);
        return;
    }
    setWorking(true);
    m_checker.start(toCheck);
}

void SiteCheckWindow::readSitemap()
{
    const QString source = m_sitemap->text().trimmed();
    if (source.isEmpty()) {
        m_deps.dialogs.showError(this, tr("Give the address of the sitemap to read"));
        return;
    }
    // A fresh loader per read, parented to the window. Its button stays disabled until the answer,
    // so only one read runs at a time.
    auto* loader = new net::IndexNowService(m_deps.database, this);
    loader->setUserAgent(net::siteCheckUserAgent());
    m_readSitemap->setEnabled(false);
    m_progressText->setText(tr("Reading the sitemap..."));
    connect(loader, &net::IndexNowService::sitemapLoaded, this,
            [this, loader](const net::UrlSource& loaded, const QStringList& problems) {
                QStringList lines;
                for (const std::string& u : loaded.urls)
                    lines << text(u);
                // An empty result leaves the typed list as it was. Problems, if any, replace the
                // page count in the label.
                if (!lines.isEmpty())
                    m_addresses->setPlainText(lines.join(QLatin1Char('\n')));
                m_progressText->setText(problems.isEmpty()
                                            ? tr("The sitemap gave %1 pages.").arg(lines.size())
                                            : problems.join(QLatin1Char('\n')));
                m_readSitemap->setEnabled(true);
                // deleteLater, because the loader is still emitting this signal.
                loader->deleteLater();
            });
    loader->loadSitemap(source);
}

void SiteCheckWindow::addRow(Row row)
{
    // The position the row will take in m_rows, stored on the item before the push.
    const int index = static_cast<int>(m_rows.size());
    const StoredCheck& c = row.check;
    QString reasons;
    for (const std::string& r : c.reasons)
        reasons += (reasons.isEmpty() ? QString() : QStringLiteral("; ")) + text(r);
    const QString checked = QDateTime::fromSecsSinceEpoch(c.checkedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        + (row.kept ? tr(" (kept)") : QString());

    // Sorting is off while the cells are filled, so row at stays where it was inserted. Turning it
    // back on re-sorts.
    m_table->setSortingEnabled(false);
    const int at = m_table->rowCount();
    m_table->insertRow(at);
    auto* verdict = new QTableWidgetItem(verdictIcon(c.readiness), text(readinessText(c.readiness)));
    // The index into m_rows that applyFilter reads back once sorting has moved the row.
    verdict->setData(Qt::UserRole, index);
    m_table->setItem(at, VerdictColumn, verdict);
    auto* address = new QTableWidgetItem(text(c.address));
    address->setToolTip(text(c.address));
    m_table->setItem(at, AddressColumn, address);
    auto* reason = new QTableWidgetItem(reasons);
    reason->setToolTip(reasons);
    m_table->setItem(at, ReasonColumn, reason);
    m_table->setItem(at, CheckedColumn, new QTableWidgetItem(checked));
    // The new row only: a whole pass per row would make a long list slow to fill.
    m_table->setRowHidden(at, m_notReadyOnly->isChecked() && c.readiness == Readiness::Ready);
    m_table->setSortingEnabled(true);

    m_rows.push_back(std::move(row));
    m_export->setEnabled(true);
    // Announce and Inspect open up with the first ready row; Export opens up with any row.
    if (m_rows.back().check.readiness == Readiness::Ready) {
        m_announce->setEnabled(true);
        m_inspect->setEnabled(true);
    }
}

void SiteCheckWindow::applyFilter()
{
    const bool notReadyOnly = m_notReadyOnly->isChecked();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // Table order differs from m_rows after sorting, so the stored index is needed to find the
        // row's verdict.
        const int index = m_table->item(r, VerdictColumn)->data(Qt::UserRole).toInt();
        m_table->setRowHidden(r, notReadyOnly && m_rows[std::size_t(index)].check.readiness == Readiness::Ready);
    }
}

void SiteCheckWindow::showSummaries()
{
    QStringList lines;
    for (const SiteSummary& s : m_sites) {
        // Site names and lines are escaped, since the label renders rich text with the bold and
        // <br> tags.
        lines << QStringLiteral("<b>%1</b>").arg(text(s.site).toHtmlEscaped());
        for (const std::string& line : describeSite(s))
            lines << text(line).toHtmlEscaped();
    }
    m_summary->setText(lines.join(QStringLiteral("<br>")));
    // An empty list hides the label, as it is before the first site reports.
    m_summary->setVisible(!lines.isEmpty());
}

void SiteCheckWindow::setWorking(bool working)
{
    m_check->setEnabled(!working);
    m_cancel->setEnabled(working);
    m_readSitemap->setEnabled(!working);
    // A total of 0 leaves the busy range 0..0, which is set back to an idle 0..1 once work stops.
    if (!working && m_progress->maximum() == 0)
        m_progress->setRange(0, 1);
    emit workChanged(m_progressText->text(), working);
}

QStringList SiteCheckWindow::readyAddresses() const
{
    // Ready addresses in arrival order, kept results included, whatever the table shows.
    QStringList out;
    for (const Row& r : m_rows) {
        if (r.check.readiness == Readiness::Ready)
            out << text(r.check.address);
    }
    return out;
}

void SiteCheckWindow::exportCsv()
{
    // Every row in arrival order, whether the Not ready only box hides it or not, and however the
    // table is sorted.
    std::vector<StoredCheck> rows;
    for (const Row& r : m_rows)
        rows.push_back(r.check);
    exportCsvFile(m_deps.dialogs, this, QStringLiteral("site-check.csv"), checkedPagesCsv(rows));
}

} // namespace orlavo::ui
