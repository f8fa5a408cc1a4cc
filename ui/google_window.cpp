/*
 * Implements the Google Search Console window: sign-in through an OAuth client file and the user's
 * browser, choosing a property, listing and submitting sitemaps, and inspecting addresses.
 * m_session keeps the sign-in in the store that Deps makes, falling back to a memory or
 * private-file store. m_api runs calls over the session and answers through callbacks and signals.
 * showAccount derives every button's state from the session and any running sign-in flow, so each
 * step that changes either calls it. m_loading mutes the property combo's handler while code fills
 * the combo, and m_chosen keeps the choice apart from the combo.
 */
#include "ui/google_window.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/google/oauth.h"
#include "core/google/property.h"
#include "net/google_sign_in.h"
#include "ui/address_opener.h"
#include "ui/dialogs.h"
#include "ui/named_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orlavo::ui {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Makes a read-only table: whole-row, single selection; the last column stretches; no row numbers.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* t = named(new QTableWidget(0, static_cast<int>(headers.size()), parent), name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    return t;
}

// Each cell carries its full text as a tooltip, since columns can be narrow. Giving fewer cells
// than columns leaves the rest empty, as the three-cell "Not inspected" rows do.
void setRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setToolTip(cells[c]);
        t->setItem(row, c, item);
    }
}

// Unknown falls through to the question icon, which is also what any value outside the switch
// gets.
QStyle::StandardPixmap verdictIcon(google::Verdict v)
{
    switch (v) {
    case google::Verdict::Pass: return QStyle::SP_DialogApplyButton;
    case google::Verdict::Partial: return QStyle::SP_MessageBoxWarning;
    case google::Verdict::Fail: return QStyle::SP_MessageBoxCritical;
    case google::Verdict::Neutral: return QStyle::SP_MessageBoxInformation;
    case google::Verdict::Unknown: break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

// "en-US" from the desktop's language, for the texts Google writes into answers.
QString languageCode()
{
    // QLocale names use an underscore, as in "en_US"; Google takes the hyphen form.
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// The order matches the header list of the inspection table and the cell order in onInspected; the
// values are used directly as column numbers.
enum InspectionColumn { Address, Verdict, Coverage, Indexing, Robots, Fetch, Crawled, GoogleCanonical, DeclaredCanonical };

} // namespace

// m_session takes *m_store and m_api takes m_session. Since members initialise in declaration
// order, they must stay declared in this order.
GoogleWindow::GoogleWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_deps(std::move(deps))
    , m_store(m_deps.makeStore())
    , m_session(m_deps.endpoints, m_http, *m_store)
    , m_api(m_session, m_deps.ledger)
{
    setWindowTitle(tr("Google Search Console"));
    build();
    connect(&m_api, &net::SearchConsole::inspected, this, &GoogleWindow::onInspected);
    // At the end of an inspection run, Inspect is enabled again and Stop disabled. A run that
    // stopped on a problem reports it with the count left undone, such as " (3 not inspected)".
    connect(&m_api, &net::SearchConsole::inspectionsFinished, this,
            [this](const google::ApiVerdict& stop, int notInspected) {
                m_inspect->setEnabled(true);
                m_stop->setEnabled(false);
                if (stop.problem != google::ApiProblem::None)
                    say(text(stop.message) + tr(" (%n not inspected)", nullptr, notInspected));
                else
                    say(tr("Inspection done."));
                showQuota();
            });
    m_account->setText(tr("Reading the sign-in..."));
    // The load is asynchronous; the account label says "Reading" until this callback runs.
    m_session.load([this](bool ok, const QString& message) {
        if (!ok) {
            // No secret store: the sign-in is kept in memory until the user picks a file.
            m_storeMissing = true;
            // On failure the session switches to a memory store, and m_storeMissing makes
            // showAccount show the Keep in a Private File button.
            m_fallback = net::makeMemoryStore();
            m_session.setStore(*m_fallback);
            say(message + tr(". A sign-in now lasts until the program quits, unless you keep it in a private file."));
        }
        showAccount();
        // Properties are fetched at once only when a kept sign-in was found.
        if (m_session.signedIn())
            loadProperties();
    });
}

GoogleWindow::~GoogleWindow() = default;

void GoogleWindow::build()
{
    // The content scrolls where the screen is too small for it, so the window
    // itself always fits beside the main window and on the screen.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The content widget takes the scroll area's width, so scrolling is only needed where the
    // height does not fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);

    auto* account = new QGroupBox(tr("Account"), this);
    auto* accountColumn = new QVBoxLayout(account);
    auto* accountRow = new QHBoxLayout;
    auto* accountButtons = new QHBoxLayout;
    m_account = named(new QLabel(account), "AccountStatus");
    m_account->setWordWrap(true);
    m_readOnly = named(new QCheckBox(tr("&Read only"), account), "ReadOnly");
    m_readOnly->setToolTip(tr("Ask Google for reading only: sitemaps and inspections, no submitting"));
    m_signIn = named(new QPushButton(tr("Sign &In..."), account), "SignIn");
    m_signOut = named(new QPushButton(tr("Sign &Out"), account), "SignOut");
    m_keepInFile = named(new QPushButton(tr("&Keep in a Private File..."), account), "KeepInFile");
    m_keepInFile->setToolTip(tr("For desktops without a secret store: anyone who can read the file can use the sign-in"));
    // Two rows, so that the window fits beside the main window on a small screen.
    accountRow->addWidget(m_account, 1);
    accountRow->addWidget(m_readOnly);
    accountButtons->addWidget(m_signIn);
    accountButtons->addWidget(m_signOut);
    accountButtons->addWidget(m_keepInFile);
    accountButtons->addStretch(1);
    accountColumn->addLayout(accountRow);
    accountColumn->addLayout(accountButtons);
    layout->addWidget(account);

    auto* propertyBox = new QGroupBox(tr("Property"), this);
    auto* propertyRow = new QHBoxLayout(propertyBox);
    m_property = named(new QComboBox(propertyBox), "Property");
    // The combo sizes to 20 characters, not to its longest entry, so that a long property address
    // cannot widen the window.
    m_property->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_property->setMinimumContentsLength(20);
    m_refreshProperties = named(new QPushButton(tr("Re&fresh"), propertyBox), "RefreshProperties");
    propertyRow->addWidget(m_property, 1);
    propertyRow->addWidget(m_refreshProperties);
    layout->addWidget(propertyBox);

    auto* sitemapBox = new QGroupBox(tr("Sitemaps"), this);
    auto* sitemapColumn = new QVBoxLayout(sitemapBox);
    m_sitemaps = table(sitemapBox, "SitemapTable",
                       {tr("Sitemap"), tr("Submitted"), tr("Last read"), tr("Pending"), tr("Errors"), tr("Warnings"),
                        tr("Listed"), tr("Indexed")});
    m_sitemaps->setMinimumHeight(72);
    auto* submitRow = new QHBoxLayout;
    m_sitemap = named(new QLineEdit(sitemapBox), "SitemapAddress");
    m_sitemap->setPlaceholderText(tr("Sitemap address, e.g. https://www.example.com/sitemap.xml"));
    m_submit = named(new QPushButton(tr("S&ubmit"), sitemapBox), "SubmitSitemap");
    m_refreshSitemaps = named(new QPushButton(tr("Re&load"), sitemapBox), "RefreshSitemaps");
    submitRow->addWidget(m_sitemap, 1);
    submitRow->addWidget(m_submit);
    submitRow->addWidget(m_refreshSitemaps);
    sitemapColumn->addWidget(m_sitemaps);
    sitemapColumn->addLayout(submitRow);
    layout->addWidget(sitemapBox);

    auto* inspectBox = new QGroupBox(tr("Inspection"), this);
    auto* inspectColumn = new QVBoxLayout(inspectBox);
    m_addresses = named(new QPlainTextEdit(inspectBox), "InspectAddresses");
    m_addresses->setPlaceholderText(tr("Addresses to inspect, one a line (empty: the site's address)"));
    m_addresses->setMaximumHeight(56);
    m_addresses->setTabChangesFocus(true);
    auto* inspectRow = new QHBoxLayout;
    m_inspect = named(new QPushButton(tr("I&nspect"), inspectBox), "Inspect");
    m_stop = named(new QPushButton(tr("&Stop"), inspectBox), "StopInspect");
    // Stop is enabled only while an inspection runs: inspect enables it and inspectionsFinished
    // disables it.
    m_stop->setEnabled(false);
    m_quota = named(new QLabel(inspectBox), "QuotaLeft");
    m_quota->setWordWrap(true);
    inspectRow->addWidget(m_inspect);
    inspectRow->addWidget(m_stop);
    inspectRow->addWidget(m_quota, 1);
    m_inspections = table(inspectBox, "InspectionTable",
                          {tr("Address"), tr("Verdict"), tr("Coverage"), tr("Indexing"), tr("robots.txt"),
                           tr("Page fetch"), tr("Last crawl"), tr("Google's canonical"), tr("Declared canonical")});
    // Sorting is on for the user. onInspected turns it off while it fills a row.
    m_inspections->setSortingEnabled(true);
    m_inspections->setMinimumHeight(96);
    auto* resultRow = new QHBoxLayout;
    m_openResult = named(new QPushButton(tr("Open in Search &Console"), inspectBox), "OpenResult");
    // The selection handler below is what enables this button.
    m_openResult->setEnabled(false);
    m_exportCsv = named(new QPushButton(tr("Export C&SV..."), inspectBox), "ExportCsv");
    resultRow->addStretch(1);
    resultRow->addWidget(m_openResult);
    resultRow->addWidget(m_exportCsv);
    inspectColumn->addWidget(m_addresses);
    inspectColumn->addLayout(inspectRow);
    inspectColumn->addWidget(m_inspections, 1);
    inspectColumn->addLayout(resultRow);
    layout->addWidget(inspectBox, 1);

    m_status = named(new QLabel(this), "Status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_status);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    connect(m_signIn, &QPushButton::clicked, this, &GoogleWindow::signIn);
    connect(m_signOut, &QPushButton::clicked, this, &GoogleWindow::signOut);
    connect(m_keepInFile, &QPushButton::clicked, this, &GoogleWindow::keepInFile);
    connect(m_refreshProperties, &QPushButton::clicked, this, &GoogleWindow::loadProperties);
    connect(m_refreshSitemaps, &QPushButton::clicked, this, &GoogleWindow::loadSitemaps);
    connect(m_submit, &QPushButton::clicked, this, &GoogleWindow::submitSitemap);
    connect(m_inspect, &QPushButton::clicked, this, &GoogleWindow::inspect);
    connect(m_stop, &QPushButton::clicked, &m_api, &net::SearchConsole::stopInspecting);
    connect(m_exportCsv, &QPushButton::clicked, this, &GoogleWindow::exportCsv);
    connect(m_openResult, &QPushButton::clicked, this, &GoogleWindow::openResult);
    // Open in Search Console is enabled only when the selected row's Address cell holds a result
    // link. Rows that were not inspected have none.
    connect(m_inspections, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_inspections->selectedItems();
        m_openResult->setEnabled(!selected.isEmpty()
                                 && !m_inspections->item(selected.first()->row(), Address)->data(Qt::UserRole).toString().isEmpty());
    });
    // Skipped while code fills or clears the combo, and for index -1. Otherwise the choice is
    // stored, settingsEdited lets the owner save it, and the sitemaps and quota are refreshed for
    // the new property.
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading || m_property->currentIndex() < 0)
            return;
        m_chosen = m_property->currentData().toString().toStdString();
        emit settingsEdited();
        loadSitemaps();
        showQuota();
    });
    // Sets the buttons before the session has loaded, so that nothing needing a sign-in is enabled
    // yet.
    showAccount();
}

google::ProjectSettings GoogleWindow::settings() const
{
    // The project settings carry only the chosen property.
    return {m_chosen};
}

void GoogleWindow::setSettings(const google::ProjectSettings& settings)
{
    // m_chosen is kept even when the combo lacks the property, for example before the properties
    // have loaded. findData then gives -1 and the combo shows no choice, but loadProperties can
    // still find the property later.
    m_chosen = settings.Property;
    // Muted so that restoring a project's settings does not emit settingsEdited back.
    m_loading = true;
    const int at = m_property->findData(text(m_chosen));
    m_property->setCurrentIndex(at);
    m_loading = false;
    showQuota();
}

QString GoogleWindow::property() const
{
    return text(m_chosen);
}

void GoogleWindow::say(const QString& message)
{
    m_status->setText(message);
}

void GoogleWindow::sayVerdict(const google::ApiVerdict& verdict)
{
    say(text(verdict.message));
}

void GoogleWindow::showAccount()
{
    const bool in = m_session.signedIn();
    // A sign-in in progress outranks the session's state.
    if (m_flow)
        m_account->setText(tr("Signing in: allow access in your browser..."));
    else if (!in)
        m_account->setText(tr("Not signed in."));
    else
        m_account->setText(m_session.canSubmit() ? tr("Signed in (full access), kept in %1.").arg(m_session.store().where())
                                                 : tr("Signed in (read only), kept in %1.").arg(m_session.store().where()));
    m_signIn->setEnabled(!m_flow);
    m_signOut->setEnabled(in && !m_flow);
    // The button is shown only after the secret store failed to load.
    m_keepInFile->setVisible(m_storeMissing);
    for (QWidget* w : {static_cast<QWidget*>(m_refreshProperties), static_cast<QWidget*>(m_refreshSitemaps),
                       static_cast<QWidget*>(m_inspect)})
        w->setEnabled(in);
    // Submitting needs full access, not only a sign-in.
    m_submit->setEnabled(in && m_session.canSubmit());
}

void GoogleWindow::showQuota()
{
    if (m_chosen.empty()) {
        m_quota->setText(tr("Pick a property."));
        return;
    }
    // The 2,000 is fixed text. inspectionsLeft counts for the chosen property.
    m_quota->setText(tr("%1 of 2,000 inspections left today for this property.")
                         .arg(m_api.inspectionsLeft(property())));
}

void GoogleWindow::signIn()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = tr("OAuth client files (*.json);;All files (*)");
    const QString file = m_deps.dialogs.chooseFile(this, request);
    // The dialog was cancelled.
    if (file.isEmpty())
        return;
    std::optional<std::string> json;
    try {
        // The read is limited to MaxClientFileSize. An empty optional is read as empty text, which
        // readClientFile then judges and rejects with its own problem text.
        json = readFileIfExists(file.toStdString(), google::MaxClientFileSize, "an OAuth client file");
    } catch (const FileError& e) {
        say(QString::fromUtf8(e.what()));
        return;
    }
    const google::ClientFileCheck check = google::readClientFile(json.value_or(""));
    if (!check.client) {
        say(text(check.problem));
        return;
    }
    // The Read only box is read now, so the scope is fixed at the moment of signing in.
    m_flow = std::make_unique<net::SignInFlow>(m_deps.endpoints, *check.client,
                                               QString::fromLatin1(m_readOnly->isChecked() ? google::ReadOnlyScope
                                                                                           : google::FullScope),
                                               m_http);
    connect(m_flow.get(), &net::SignInFlow::openAddress, this, [this](const QUrl& page) {
        // The user's own browser, where they are signed in to Google; never the program's pane.
        openAddress(m_deps.opener, m_deps.dialogs, this, page.toString(QUrl::FullyEncoded));
    });
    connect(m_flow.get(), &net::SignInFlow::finished, this, &GoogleWindow::onSignedIn);
    // Called after m_flow is set, so Sign In is disabled and the label says a sign-in is running.
    showAccount();
    say(tr("Your browser shows Google's consent page: sign in there and allow access. Waiting up to 5 minutes."));
    // Started only after the signals are connected, so the openAddress request cannot be missed.
    m_flow->start();
}

void GoogleWindow::onSignedIn(const net::SignInResult& result)
{
    // This runs from the flow's own finished signal, so the flow is deleted later, not here.
    // Releasing it clears m_flow first, so showAccount no longer shows a sign-in running.
    m_flow.release()->deleteLater();
    if (!result.ok) {
        say(result.message);
        showAccount();
        return;
    }
    // adopt keeps the new sign-in. Its success flag is ignored: the message is shown and the
    // properties reloaded either way.
    m_session.adopt(result, [this](bool, const QString& message) {
        say(message);
        showAccount();
        loadProperties();
    });
}

void GoogleWindow::signOut()
{
    m_session.signOut([this](bool, const QString& message) {
        say(message);
        // The combo is cleared with its handler muted, and m_chosen is left, so the project's
        // property survives a sign-out. The inspection table is not cleared.
        m_loading = true;
        m_property->clear();
        m_loading = false;
        m_sitemaps->setRowCount(0);
        showAccount();
    });
}

void GoogleWindow::keepInFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.fileName = QStringLiteral("google-signin");
    const QString file = m_deps.dialogs.chooseFile(this, request);
    if (file.isEmpty())
        return;
    // Replaces any earlier fallback store, and the session moves to it.
    m_fallback = net::makePrivateFileStore(file);
    m_session.setStore(*m_fallback);
    // Not signed in: there is nothing to write yet, and the next sign-in lands in this file.
    if (!m_session.signedIn()) {
        say(tr("A sign-in will be kept in %1, readable by you only. Anyone who can read your files can use it.").arg(file));
        showAccount();
        return;
    }
    // Writes the current sign-in into the new file.
    m_session.keep([this](bool, const QString& message) {
        say(message);
        showAccount();
    });
}

void GoogleWindow::loadProperties()
{
    m_api.listSites([this](const google::ApiVerdict& verdict, const std::vector<google::Property>& sites) {
        if (verdict.problem != google::ApiProblem::None) {
            sayVerdict(verdict);
            return;
        }
        m_loading = true;
        m_property->clear();
        for (const google::Property& p : sites)
            m_property->addItem(tr("%1 (%2)").arg(text(p.siteUrl), text(google::permissionWords(p.permissionLevel))),
                                text(p.siteUrl));
        m_loading = false;
        if (sites.empty()) {
            say(tr("This Google account has no Search Console property: add and verify the site at "
                   "https://search.google.com/search-console, then press Refresh."));
            return;
        }
        // The earlier choice wins when this account has it.
        int at = m_property->findData(property());
        if (at < 0) {
            // No choice yet (or one this account lacks): the property that fits the site.
            const auto match = google::matchProperty(sites, m_deps.siteUrl().toStdString());
            at = match ? m_property->findData(text(match->siteUrl)) : -1;
            if (at < 0)
                say(tr("No property of this account fits the site address %1: pick one.").arg(m_deps.siteUrl()));
        }
        // After the refill the combo already sits on item 0, set while its handler was muted, so
        // setting 0 directly would signal nothing. Going through -1 makes the handler run and load
        // that property's sitemaps. When at is -1, the handler is never called.
        m_property->setCurrentIndex(-1);
        m_property->setCurrentIndex(at);
    });
}

void GoogleWindow::loadSitemaps()
{
    if (m_chosen.empty())
        return;
    // An empty field is filled from the project's sitemap, when Deps gives one.
    if (m_sitemap->text().isEmpty() && m_deps.sitemap)
        m_sitemap->setText(m_deps.sitemap());
    m_api.listSitemaps(property(), [this](const google::ApiVerdict& verdict,
                                          const std::vector<google::SitemapState>& sitemaps) {
        if (verdict.problem != google::ApiProblem::None) {
            sayVerdict(verdict);
            return;
        }
        m_sitemaps->setRowCount(static_cast<int>(sitemaps.size()));
        for (int row = 0; row < static_cast<int>(sitemaps.size()); ++row) {
            const google::SitemapState& s = sitemaps[static_cast<std::size_t>(row)];
            // listed adds up every content's submitted count. indexed stays empty, shown as "-",
            // unless some content reports one: contents {10, indexed 4} and {5, none} give 15 and
            // 4.
            long long listed = 0;
            std::optional<long long> indexed;
            for (const google::SitemapContent& c : s.contents) {
                listed += c.submitted;
                if (c.indexed)
                    indexed = indexed.value_or(0) + *c.indexed;
            }
            setRow(m_sitemaps, row,
                   {text(s.path), text(s.lastSubmitted), s.lastDownloaded.empty() ? tr("not yet") : text(s.lastDownloaded),
                    s.isPending ? tr("pending") : QString(), QString::number(s.errors), QString::number(s.warnings),
                    QString::number(listed), indexed ? QString::number(*indexed) : tr("-")});
        }
        m_sitemaps->resizeColumnsToContents();
        if (sitemaps.empty())
            say(tr("No sitemap submitted for this property yet."));
    });
}

void GoogleWindow::submitSitemap()
{
    if (m_chosen.empty()) {
        say(tr("Pick a property first."));
        return;
    }
    // Surrounding blanks are dropped before the empty check and the submit.
    const QString sitemap = m_sitemap->text().trimmed();
    if (sitemap.isEmpty()) {
        say(tr("Type the sitemap's address first."));
        return;
    }
    // sitemap is captured by value, because the callback runs after this call returns.
    m_api.submitSitemap(property(), sitemap, [this, sitemap](const google::ApiVerdict& verdict) {
        if (verdict.problem != google::ApiProblem::None) {
            sayVerdict(verdict);
            return;
        }
        say(tr("Submitted %1: Google reads it in its own time.").arg(sitemap));
        loadSitemaps();
    });
}

void GoogleWindow::inspect()
{
    if (m_chosen.empty()) {
        say(tr("Pick a property first."));
        return;
    }
    QStringList addresses;
    // Blank lines are dropped and each address is trimmed. With no lines left, the site's own
    // address is inspected.
    for (const QString& line : m_addresses->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            addresses << line.trimmed();
    if (addresses.isEmpty())
        addresses << m_deps.siteUrl();
    m_inspect->setEnabled(false);
    m_stop->setEnabled(true);
    say(tr("Inspecting %n address(es)...", nullptr, static_cast<int>(addresses.size())));
    // Results arrive one at a time through inspected, and the end through inspectionsFinished.
    m_api.inspect(property(), addresses, languageCode());
}

void GoogleWindow::onInspected(const QString& address, const google::ApiVerdict& verdict,
                               const std::optional<google::Inspection>& result)
{
    // m_rows keeps every result of every run, for the CSV. The table is likewise only ever
    // appended to.
    m_rows.push_back({address.toStdString(), result, verdict.message});
    // With sorting on, the table could re-sort after the first setItem, and the remaining cells
    // would land in another row.
    m_inspections->setSortingEnabled(false);
    const int row = m_inspections->rowCount();
    m_inspections->insertRow(row);
    if (result) {
        const google::Inspection& i = *result;
        setRow(m_inspections, row,
               {address, text(google::verdictWords(i.verdict)), text(i.coverageState), text(i.indexingState),
                text(i.robotsTxtState), text(i.pageFetchState), text(i.lastCrawlTime), text(i.googleCanonical),
                text(i.userCanonical)});
        m_inspections->item(row, Verdict)->setIcon(style()->standardIcon(verdictIcon(i.verdict)));
        // The result link sits hidden in the Address cell, where openResult and the selection
        // handler read it.
        m_inspections->item(row, Address)->setData(Qt::UserRole, text(i.resultLink));
        // This tooltip replaces the cell's own text tooltip from setRow.
        if (i.canonicalDiffers())
            m_inspections->item(row, GoogleCanonical)->setToolTip(tr("Google chose another canonical than the page declares"));
    } else {
        // A failed address fills three cells: the address, "Not inspected" and the reason.
        setRow(m_inspections, row, {address, tr("Not inspected"), text(verdict.message)});
        m_inspections->item(row, Verdict)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    }
    m_inspections->setSortingEnabled(true);
    // Each inspection uses quota, so the count is refreshed after every result.
    showQuota();
}

void GoogleWindow::openResult()
{
    const auto selected = m_inspections->selectedItems();
    if (selected.isEmpty())
        return;
    // Only one row can be selected, so the first item's row is the selected row.
    const QString link = m_inspections->item(selected.first()->row(), Address)->data(Qt::UserRole).toString();
    if (!link.isEmpty())
        openAddress(m_deps.opener, m_deps.dialogs, this, link);
}

void GoogleWindow::exportCsv()
{
    if (m_rows.empty()) {
        say(tr("Nothing inspected yet."));
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.fileName = QStringLiteral("inspections.csv");
    request.filter = tr("CSV files (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    const QString file = m_deps.dialogs.chooseFile(this, request);
    if (file.isEmpty())
        return;
    try {
        // The CSV comes from m_rows in arrival order, not from the table, so the table's sort
        // order does not affect it.
        replaceFileContent(file.toStdString(), google::inspectionsCsv(m_rows));
        say(tr("Saved %1.").arg(file));
    } catch (const FileError& e) {
        // A failed write goes to an error box, while success only shows in the status line.
        m_deps.dialogs.showError(this, QString::fromUtf8(e.what()));
    }
}

} // namespace orlavo::ui
