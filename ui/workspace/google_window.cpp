/*
 * A window for a Google Search Console account: signing in through the browser, choosing a
 * property, listing and submitting its sitemaps, inspecting addresses and exporting the
 * inspections as CSV. The sign-in is kept in a private file the user once chose (noted in an INI
 * file) or in the desktop's secret store, and in memory when that store cannot be read. The
 * session, m_session, loads it asynchronously. Every API answer arrives in a callback that
 * captures the session's sign-in number and is dropped by answersNow once a sign-in or sign-out
 * has changed it. m_loading is set around programmatic changes to the property combo box so that
 * its change handler does not react to them. Inspections report each address through onInspected
 * and the end through inspectionsFinished.
 */
#include "ui/workspace/google_window.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/google/oauth.h"
#include "core/google/property.h"
#include "net/google_sign_in.h"
#include "ui/widgets/address_opener.h"
#include "ui/widgets/control_factory.h"
#include "ui/widgets/file_export.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/file_path.h"
#include "ui/widgets/named_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orlavo::ui {

namespace {

// Converts a std::string from the core to a QString, reading it as UTF-8 as QString::fromStdString
// does.
QString text(const std::string& s) { return QString::fromStdString(s); }

// A table of one line a row; each column starts as wide as a sample of what
// it holds (or its heading), and long addresses lose their middle, not their
// end. Widths are set once, not fitted to each new row: a list of thousands of
// inspections fills without slowing down.
// Asks for no more height than its minimum; the window gives it what is left,
// so that the window's content fits on a small screen without scrolling.
class Table : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    QSize sizeHint() const override { return {QTableWidget::sizeHint().width(), minimumHeight()}; }
};

// Each pair in columns is a heading and a sample text that sizes the column. The table starts with
// no rows, and rows only sets how many rows the minimum height shows.
QTableWidget* table(QWidget* parent, const char* name, int rows, const QList<std::pair<QString, QString>>& columns)
{
    auto* t = named(new Table(0, static_cast<int>(columns.size()), parent), name);
    QStringList headers;
    for (const auto& [heading, sample] : columns)
        headers << heading;
    t->setHorizontalHeaderLabels(headers);
    // Read-only cells and single whole-row selection, because the selection handler and openResult
    // read the row of the first selected item.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideMiddle);
    // The last column takes whatever width the others leave.
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    const QFontMetrics headingMetrics(t->horizontalHeader()->font());
    const int padding = t->style()->pixelMetric(QStyle::PM_SmallIconSize) + 16; // room for an icon and the margins
    // Width is the wider of the sample and the heading, plus padding. Example: with a 16-pixel
    // small icon the padding is 32, so a 200-pixel sample under a 60-pixel heading gives 232.
    for (int c = 0; c < columns.size(); ++c)
        t->setColumnWidth(c, std::max(t->fontMetrics().horizontalAdvance(columns[c].second),
                                      headingMetrics.horizontalAdvance(columns[c].first)) + padding);
    // Room for `rows` rows below the headings, and the sideways scroll bar.
    t->setMinimumHeight(t->verticalHeader()->defaultSectionSize() * rows + t->horizontalHeader()->sizeHint().height()
                        + t->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * t->frameWidth());
    return t;
}

// Fills cells from column 0 on; a shorter list leaves the later columns empty. The tooltip shows
// the whole text that the middle elision hides, and the table owns each item it is given.
void setRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setToolTip(cells[c]);
        t->setItem(row, c, item);
    }
}

// Unknown, and any value not listed, falls through to the question-mark icon.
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
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Column indices in the order build gives the inspection table's headings; the Address cell also
// carries the result link under Qt::UserRole.
enum InspectionColumn { Address, Verdict, Coverage, Indexing, Robots, Fetch, Crawled, GoogleCanonical, DeclaredCanonical };

const QString SignInFileKey = QStringLiteral("SignInFile");

// note is the path of an INI file; an empty note means no file is remembered, so the desktop's
// store is used.
QString keptSignInFile(const QString& note)
{
    return note.isEmpty() ? QString() : QSettings(note, QSettings::IniFormat).value(SignInFileKey).toString();
}

void noteSignInFile(const QString& note, const QString& file)
{
    // With no note file there is nowhere to remember the choice, so nothing is written.
    if (note.isEmpty())
        return;
    QSettings settings(note, QSettings::IniFormat);
    // An empty file name removes the key, so the next start goes back to the desktop's secret
    // store.
    if (file.isEmpty())
        settings.remove(SignInFileKey);
    else
        settings.setValue(SignInFileKey, file);
}

// The private file the user chose once, else the desktop's secret store.
std::unique_ptr<net::SecretStore> startStore(const GoogleWindow::Deps& deps)
{
    // A remembered file wins; otherwise the store comes from deps.makeStore.
    const QString file = keptSignInFile(deps.signInFileNote);
    return file.isEmpty() ? deps.makeStore() : net::makePrivateFileStore(file);
}

} // namespace

// The session reads and keeps the sign-in through m_store, and the Search Console API works over
// the session and the database.
GoogleWindow::GoogleWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_deps(std::move(deps))
    , m_store(startStore(m_deps))
    , m_session(m_deps.endpoints, m_http, *m_store)
    , m_api(m_session, m_deps.database)
{
    setWindowTitle(tr("Google Search Console"));
    build();
    // One call per address while an inspection runs, in the order the answers come.
    connect(&m_api, &net::SearchConsole::inspected, this, &GoogleWindow::onInspected);
    connect(&m_api, &net::SearchConsole::inspectionsFinished, this,
            [this](const google::ApiVerdict& stop, int notInspected) {
                // Inspect comes back only if the session is still signed in; Stop has nothing left
                // to stop.
                m_inspect->setEnabled(m_session.signedIn());
                m_stop->setEnabled(false);
                showQuota();
                // The status line is emitted in every case, e.g. "37 of 50 inspected; " followed
                // by the stop's message when a problem ended the run.
                emit workChanged(tr("%1 of %2 inspected").arg(m_inspected).arg(m_inspectProgress.total())
                                     + (stop.problem != google::ApiProblem::None ? QStringLiteral("; ") + text(stop.message)
                                                                                 : QString()),
                                 false);
                // The window's own message is left alone when the sign-in changed during the run.
                if (!answersNow(m_inspectingAs))
                    return; // ended by a sign-out or another sign-in, which the window already tells
                if (stop.problem != google::ApiProblem::None)
                    say(text(stop.message)
                        + (notInspected > 0 ? tr(" (%1 not inspected)").arg(notInspected) : QString()));
                else
                    say(tr("Inspection done."));
            });
    // Shown until the load callback calls showAccount.
    m_account->setText(tr("Reading the sign-in..."));
    // Loading is asynchronous. On failure the session is switched to a memory store, and
    // m_storeMissing makes showAccount offer the private-file button.
    m_session.load([this](bool ok, const QString& message) {
        if (!ok) {
            // No secret store: the sign-in is kept in memory until the user picks a file.
            m_storeMissing = true;
            m_fallback = net::makeMemoryStore();
            m_session.setStore(*m_fallback);
            say(message + tr(". A sign-in now lasts until the program quits, unless you keep it in a private file."));
        }
        showAccount();
        // Properties can only be listed with a sign-in.
        if (m_session.signedIn())
            loadProperties();
    });
}

GoogleWindow::~GoogleWindow() = default;

void GoogleWindow::build()
{
    // The account beside the property on top, the sitemaps below, then the
    // addresses to inspect beside the inspections' table: the tables take the
    // room the section has, and nothing scrolls in a workspace of 960 by 640.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* account = new QGroupBox(tr("Account"), this);
    auto* accountColumn = new QVBoxLayout(account);
    auto* accountRow = new QHBoxLayout;
    auto* accountButtons = new QHBoxLayout;
    m_account = named(new QLabel(account), "AccountStatus");
    m_account->setWordWrap(true);
    // Read by signIn when it chooses the scope, so it affects the next sign-in only.
    m_readOnly = named(new QCheckBox(tr("&Read only"), account), "ReadOnly");
    m_readOnly->setToolTip(tr("Ask Google for reading only: sitemaps and inspections, no submitting"));
    m_signIn = named(new QPushButton(tr("Sign &In..."), account), "SignIn");
    m_signOut = named(new QPushButton(tr("Sign &Out"), account), "SignOut");
    // Shown only while m_storeMissing is set (see showAccount).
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
    top->addWidget(account, 3);

    auto* propertyBox = new QGroupBox(tr("Property"), this);
    auto* propertyRow = new QHBoxLayout(propertyBox);
    m_property = named(new QComboBox(propertyBox), "Property");
    // The box stays at least 20 characters wide whatever the property names are.
    m_property->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_property->setMinimumContentsLength(20);
    m_refreshProperties = named(new QPushButton(tr("Re&fresh"), propertyBox), "RefreshProperties");
    propertyRow->addWidget(m_property, 1);
    propertyRow->addWidget(m_refreshProperties);
    top->addWidget(propertyBox, 2);
    layout->addLayout(top);

    auto* sitemapBox = new QGroupBox(tr("Sitemaps"), this);
    auto* sitemapColumn = new QVBoxLayout(sitemapBox);
    // These samples only size the table columns; they are never shown as data.
    const QString address = QStringLiteral("https://www.example.com/a-page-address");
    const QString time = QStringLiteral("2026-12-31T23:59:59Z");
    // Most properties have a sitemap or two; more scroll.
    m_sitemaps = table(sitemapBox, "SitemapTable", 3,
                       {{tr("Sitemap"), address}, {tr("Submitted"), time}, {tr("Last read"), time}, {tr("Pending"), {}},
                        {tr("Errors"), {}}, {tr("Warnings"), {}}, {tr("Listed"), {}}, {tr("Indexed"), {}}});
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
    layout->addWidget(sitemapBox, 1);

    auto* inspectBox = new QGroupBox(tr("Inspection"), this);
    auto* inspectColumns = new QHBoxLayout(inspectBox);
    auto* listColumn = new QVBoxLayout;
    auto* inspectColumn = new QVBoxLayout;
    m_addresses = named(new QPlainTextEdit(inspectBox), "InspectAddresses");
    // An empty list is not an error: inspect then uses the site's address.
    m_addresses->setPlaceholderText(tr("Addresses to inspect, one a line (empty: the site's address)"));
    // Room for a long address's start; the rest of the width is the table's.
    m_addresses->setFixedWidth(m_addresses->fontMetrics().horizontalAdvance(QString(34, QLatin1Char('x'))));
    // One address per line with no wrapping, matching how listedAddresses splits the text.
    m_addresses->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_addresses->setTabChangesFocus(true);
    auto* inspectRow = new QHBoxLayout;
    m_inspect = named(new QPushButton(tr("I&nspect"), inspectBox), "Inspect");
    m_stop = named(new QPushButton(tr("&Stop"), inspectBox), "StopInspect");
    m_stop->setEnabled(false);
    m_quota = named(new QLabel(inspectBox), "QuotaLeft");
    m_quota->setWordWrap(true);
    inspectRow->addWidget(m_inspect);
    inspectRow->addWidget(m_stop);
    inspectRow->addStretch(1);
    // The column order here must match InspectionColumn, which onInspected and the selection
    // handler use as indices.
    m_inspections = table(inspectBox, "InspectionTable", 4,
                          {{tr("Address"), address},
                           {tr("Verdict"), text(google::verdictWords(google::Verdict::Fail))},
                           {tr("Coverage"), QStringLiteral("Discovered - currently not indexed")},
                           {tr("Indexing"), QStringLiteral("Indexing allowed")},
                           {tr("robots.txt"), QStringLiteral("Disallowed")},
                           {tr("Page fetch"), QStringLiteral("Blocked by robots.txt")},
                           {tr("Last crawl"), time},
                           {tr("Google's canonical"), address},
                           {tr("Declared canonical"), address}});
    // onInspected turns sorting off while it fills a new row and back on afterwards.
    m_inspections->setSortingEnabled(true);
    auto* resultRow = new QHBoxLayout;
    m_openResult = named(new QPushButton(tr("Open in Search &Console"), inspectBox), "OpenResult");
    m_openResult->setEnabled(false);
    m_exportCsv = named(new QPushButton(tr("Export CS&V..."), inspectBox), "ExportCsv");
    resultRow->addStretch(1);
    resultRow->addWidget(m_openResult);
    resultRow->addWidget(m_exportCsv);
    // Uses the fixed width just given to the address list, so the quota text wraps under it.
    m_quota->setFixedWidth(m_addresses->width());
    listColumn->addWidget(m_addresses, 1);
    listColumn->addLayout(inspectRow);
    listColumn->addWidget(m_quota);
    inspectColumn->addWidget(m_inspections, 1);
    inspectColumn->addLayout(resultRow);
    inspectColumns->addLayout(listColumn);
    inspectColumns->addLayout(inspectColumn, 1);
    layout->addWidget(inspectBox, 3);

    m_status = named(new QLabel(this), "Status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_status);

    connect(m_signIn, &QPushButton::clicked, this, &GoogleWindow::signIn);
    connect(m_signOut, &QPushButton::clicked, this, &GoogleWindow::signOut);
    connect(m_keepInFile, &QPushButton::clicked, this, &GoogleWindow::keepInFile);
    connect(m_refreshProperties, &QPushButton::clicked, this, &GoogleWindow::loadProperties);
    connect(m_refreshSitemaps, &QPushButton::clicked, this, &GoogleWindow::loadSitemaps);
    connect(m_submit, &QPushButton::clicked, this, &GoogleWindow::submitSitemap);
    // Enter in the sitemap field clicks Submit.
    connect(m_sitemap, &QLineEdit::returnPressed, m_submit, &QPushButton::animateClick);
    connect(m_inspect, &QPushButton::clicked, this, &GoogleWindow::inspect);
    connect(m_stop, &QPushButton::clicked, this, &GoogleWindow::stopInspecting);
    connect(m_exportCsv, &QPushButton::clicked, this, &GoogleWindow::exportCsv);
    connect(m_openResult, &QPushButton::clicked, this, &GoogleWindow::openResult);
    // The ledger is read when the count can change, not at every key.
    connect(m_addresses, &QPlainTextEdit::textChanged, this, &GoogleWindow::showListAgainstQuota);
    // Open is enabled only when the selected row's Address cell holds a result link; rows that
    // were not inspected have none.
    connect(m_inspections, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_inspections->selectedItems();
        m_openResult->setEnabled(!selected.isEmpty()
                                 && !m_inspections->item(selected.first()->row(), Address)->data(Qt::UserRole).toString().isEmpty());
    });
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] {
        // Ignores programmatic fills (m_loading) and the empty state of a cleared box.
        if (m_loading || m_property->currentIndex() < 0)
            return;
        // A real choice is kept, the owner is told through settingsEdited, and the sitemaps and
        // quota follow the new property.
        m_chosen = m_property->currentData().toString().toStdString();
        m_listedSitemaps.reset();
        emit settingsEdited();
        loadSitemaps();
        showQuota();
    });
    // Sets the enabled states before the first sign-in is read.
    showAccount();
}

google::ProjectSettings GoogleWindow::settings() const
{
    return {m_chosen};
}

void GoogleWindow::setSettings(const google::ProjectSettings& settings)
{
    // Compared before m_chosen is overwritten, so a repeated setting does not reload the sitemaps.
    const bool changed = settings.Property != m_chosen;
    m_chosen = settings.Property;
    // m_loading keeps the change handler from emitting settingsEdited for a value that came from
    // the project.
    m_loading = true;
    // findData gives -1 when the property is not listed yet; m_chosen still keeps it, and
    // loadProperties finds it later through property().
    const int at = m_property->findData(text(m_chosen));
    m_property->setCurrentIndex(at);
    m_loading = false;
    showQuota();
    // Another project: its property's sitemaps, not the last one's.
    if (changed) {
        m_listedSitemaps.reset();
        m_sitemaps->setRowCount(0);
        // Sitemaps are loaded only for a property the box actually lists.
        if (at >= 0)
            loadSitemaps();
    }
}

QString GoogleWindow::property() const
{
    return text(m_chosen);
}

bool GoogleWindow::answersNow(std::uint64_t signIn) const
{
    // Callbacks carry the number current when they asked; any other number means a sign-in or
    // sign-out came between.
    return signIn == m_session.signInNumber();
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
    // A non-null m_flow means a browser sign-in is under way, and that takes precedence over the
    // signed-in state.
    if (m_flow)
        m_account->setText(tr("Signing in: allow access in your browser..."));
    else if (!in)
        m_account->setText(tr("Not signed in."));
    else
        m_account->setText(m_session.canSubmit() ? tr("Signed in (full access), kept in %1.").arg(m_session.store().where())
                                                 : tr("Signed in (read only), kept in %1.").arg(m_session.store().where()));
    m_signIn->setEnabled(!m_flow);
    m_signOut->setEnabled(in && !m_flow);
    m_keepInFile->setVisible(m_storeMissing);
    for (QWidget* w : {static_cast<QWidget*>(m_refreshProperties), static_cast<QWidget*>(m_refreshSitemaps),
                       static_cast<QWidget*>(m_inspect)})
        w->setEnabled(in);
    // Submitting needs a full-access sign-in, not a read-only one.
    m_submit->setEnabled(in && m_session.canSubmit());
}

bool GoogleWindow::signedIn() const
{
    return m_session.signedIn();
}

std::optional<std::size_t> GoogleWindow::inspectionsLeftToday()
{
    // No property chosen means no quota to report.
    if (m_chosen.empty())
        return std::nullopt;
    return m_api.inspectionsLeft(property());
}

void GoogleWindow::showQuota()
{
    // Caches the ledger's count so that showListAgainstQuota, which runs on every edit of the
    // list, does not read it again.
    m_left = m_chosen.empty() ? 0 : static_cast<qsizetype>(m_api.inspectionsLeft(property()));
    showListAgainstQuota();
}

void GoogleWindow::showListAgainstQuota()
{
    if (m_chosen.empty()) {
        m_quota->setText(tr("Pick a property."));
        return;
    }
    const qsizetype left = m_left;
    QString quota = tr("%1 of 2,000 inspections left today for this property.").arg(left);
    // Inspect stops at the quota: say beforehand what will be left over.
    const qsizetype over = listedAddresses().size() - left;
    if (over == 1)
        quota += tr(" The list holds 1 address more than can be inspected today.");
    else if (over > 1)
        quota += tr(" The list holds %1 addresses more than can be inspected today.").arg(over);
    m_quota->setText(quota);
}

QStringList GoogleWindow::listedAddresses() const
{
    QStringList addresses;
    // Each line is trimmed and blank lines are dropped; duplicates stay.
    for (const QString& line : m_addresses->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            addresses << line.trimmed();
    return addresses;
}

void GoogleWindow::setInspectionAddresses(const QStringList& addresses)
{
    // Setting the text fires textChanged, which redraws the quota line for the new list.
    m_addresses->setPlainText(addresses.join(QLatin1Char('\n')));
    say(addresses.size() == 1 ? tr("1 ready page from the site check: press Inspect to inspect it.")
                              : tr("%1 ready pages from the site check: press Inspect to inspect them.")
                                    .arg(addresses.size()));
}

void GoogleWindow::signIn()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = tr("OAuth client files (*.json);;All files (*)");
    const QString file = m_deps.dialogs.chooseFile(this, request);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    std::optional<std::string> json;
    try {
        // Reading stops at MaxClientFileSize; a missing file yields no value, which reaches
        // readClientFile as an empty text and comes back as its problem.
        json = readFileIfExists(toPath(file), google::MaxClientFileSize, "an OAuth client file");
    } catch (const FileError& e) {
        say(QString::fromUtf8(e.what()));
        return;
    }
    const google::ClientFileCheck check = google::readClientFile(json.value_or(""));
    if (!check.client) {
        say(text(check.problem));
        return;
    }
    // The Read only box chooses the scope asked of Google.
    m_flow = std::make_unique<net::SignInFlow>(m_deps.endpoints, *check.client,
                                               QString::fromLatin1(m_readOnly->isChecked() ? google::ReadOnlyScope
                                                                                           : google::FullScope),
                                               m_http);
    connect(m_flow.get(), &net::SignInFlow::openAddress, this, [this](const QUrl& page) {
        // The user's own browser, where they are signed in to Google; never the program's pane.
        openAddress(m_deps.opener, m_deps.dialogs, this, page.toString(QUrl::FullyEncoded));
    });
    connect(m_flow.get(), &net::SignInFlow::finished, this, &GoogleWindow::onSignedIn);
    // m_flow is set first, so the account line says a sign-in is under way and Sign In is
    // disabled.
    showAccount();
    say(tr("Your browser shows Google's consent page: sign in there and allow access. Waiting up to 5 minutes."));
    // Started only after both signals are connected, so no early signal is missed.
    m_flow->start();
}

void GoogleWindow::onSignedIn(const net::SignInResult& result)
{
    // The flow emitted the signal that led here, so it is deleted later rather than at once;
    // releasing it makes m_flow null for showAccount.
    m_flow.release()->deleteLater();
    if (!result.ok) {
        say(result.message);
        showAccount();
        return;
    }
    // The callback's success flag is not used: the message is shown either way and the properties
    // are asked for again.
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
        // Signed out, the file is gone: the next start asks the desktop's secret store again.
        noteSignInFile(m_deps.signInFileNote, {});
        // Clearing the box under m_loading keeps the change handler from running; m_chosen is not
        // cleared.
        m_loading = true;
        m_property->clear();
        m_loading = false;
        m_listedSitemaps.reset();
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
    // The session switches to the chosen file at once, and the note makes the next start use it
    // too.
    m_fallback = net::makePrivateFileStore(file);
    m_session.setStore(*m_fallback);
    noteSignInFile(m_deps.signInFileNote, file);
    if (!m_session.signedIn()) {
        say(tr("A sign-in will be kept in %1, readable by you only. Anyone who can read your files can use it.").arg(file));
        showAccount();
        return;
    }
    // Already signed in: the current sign-in is written into the new file.
    m_session.keep([this](bool, const QString& message) {
        say(message);
        showAccount();
    });
}

void GoogleWindow::loadProperties()
{
    // asked is the sign-in number at the time of asking; a later answer for another sign-in is
    // ignored.
    m_api.listSites([this, asked = m_session.signInNumber()](const google::ApiVerdict& verdict,
                                                              const std::vector<google::Property>& sites) {
        if (!answersNow(asked))
            return;
        if (verdict.problem != google::ApiProblem::None) {
            sayVerdict(verdict);
            return;
        }
        // Filling the box moves its index; m_loading keeps that from counting as the user's
        // choice.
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
        // The saved choice is preferred; only when this account lacks it does matchProperty pick
        // the property that fits the site's address.
        int at = m_property->findData(property());
        if (at < 0) {
            // No choice yet (or one this account lacks): the property that fits the site.
            const auto match = google::matchProperty(sites, m_deps.siteUrl().toStdString());
            at = match ? m_property->findData(text(match->siteUrl)) : -1;
            if (at < 0)
                say(tr("No property of this account fits the site address %1: pick one.").arg(m_deps.siteUrl()));
        }
        // Passing through -1 makes the index change even when at equals the index the fill left,
        // so the change handler loads that property's sitemaps.
        m_property->setCurrentIndex(-1);
        m_property->setCurrentIndex(at);
    });
}

void GoogleWindow::loadSitemaps()
{
    if (m_chosen.empty())
        return;
    // Fills in the project's sitemap address only when the field is empty and a source for it was
    // given.
    if (m_sitemap->text().isEmpty() && m_deps.sitemap)
        m_sitemap->setText(m_deps.sitemap());
    m_api.listSitemaps(property(), [this, asked = m_session.signInNumber()](
                                       const google::ApiVerdict& verdict,
                                       const std::vector<google::SitemapState>& sitemaps) {
        if (!answersNow(asked))
            return;
        if (verdict.problem != google::ApiProblem::None) {
            sayVerdict(verdict);
            return;
        }
        m_listedSitemaps = sitemaps;
        m_sitemaps->setRowCount(static_cast<int>(sitemaps.size()));
        for (int row = 0; row < static_cast<int>(sitemaps.size()); ++row) {
            const google::SitemapState& s = sitemaps[static_cast<std::size_t>(row)];
            long long listed = 0;
            std::optional<long long> indexed;
            // Listed adds up every content's submitted count; Indexed is shown only if some
            // content reports one. Example: 120 and 30 submitted, with 100 and no indexed count,
            // give 150 listed and 100 indexed.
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
    const QString sitemap = m_sitemap->text().trimmed();
    if (sitemap.isEmpty()) {
        say(tr("Type the sitemap's address first."));
        return;
    }
    m_api.submitSitemap(property(), sitemap, [this, sitemap, asked = m_session.signInNumber()](
                                                 const google::ApiVerdict& verdict) {
        if (!answersNow(asked))
            return;
        if (verdict.problem != google::ApiProblem::None) {
            sayVerdict(verdict);
            return;
        }
        say(tr("Submitted %1: Google reads it in its own time.").arg(sitemap));
        // Reloading shows the newly submitted sitemap in the table.
        loadSitemaps();
    });
}

void GoogleWindow::inspect()
{
    if (m_chosen.empty()) {
        say(tr("Pick a property first."));
        return;
    }
    QStringList addresses = listedAddresses();
    // An empty list inspects the site's own address.
    if (addresses.isEmpty())
        addresses << m_deps.siteUrl();
    m_inspect->setEnabled(false);
    m_stop->setEnabled(true);
    // Kept so that the finish handler can tell whether the sign-in changed during the run.
    m_inspectingAs = m_session.signInNumber();
    say(addresses.size() == 1 ? tr("Inspecting 1 address...") : tr("Inspecting %1 addresses...").arg(addresses.size()));
    m_inspected = 0;
    // The progress counts from zero against the number of addresses; onInspected advances
    // m_inspected.
    m_inspectProgress.start(static_cast<int>(addresses.size()));
    emit workChanged(m_inspectProgress.line(0, tr("inspected")), true);
    // Runs asynchronously: results come through onInspected, then inspectionsFinished.
    m_api.inspect(property(), addresses, languageCode());
}

void GoogleWindow::onInspected(const QString& address, const google::ApiVerdict& verdict,
                               const std::optional<google::Inspection>& result)
{
    // m_rows keeps the answers in arrival order for the CSV, whatever order the table is sorted
    // in.
    m_rows.push_back({address.toStdString(), result, verdict.message});
    // With sorting on, filling a cell can move the row while it is being filled, so sorting is
    // paused until the row is complete.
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
        m_inspections->item(row, Address)->setData(Qt::UserRole, text(i.resultLink));
        if (i.canonicalDiffers())
            m_inspections->item(row, GoogleCanonical)->setToolTip(tr("Google chose another canonical than the page declares"));
    } else {
        // A failed address gets three cells, with the reason under Coverage and no result link.
        setRow(m_inspections, row, {address, tr("Not inspected"), text(verdict.message)});
        m_inspections->item(row, Verdict)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    }
    m_inspections->setSortingEnabled(true);
    // Each answer uses up quota, so the count left is read again.
    showQuota();
    ++m_inspected;
    // Only mid-run; the finish handler emits the final line.
    if (m_api.inspecting())
        emit workChanged(m_inspectProgress.line(m_inspected, tr("inspected")), true);
}

void GoogleWindow::stopInspecting()
{
    // Stops only a run that is going on.
    if (m_api.inspecting())
        m_api.stopInspecting();
}

void GoogleWindow::openResult()
{
    const auto selected = m_inspections->selectedItems();
    if (selected.isEmpty())
        return;
    // The link was stored on the Address cell by onInspected.
    const QString link = m_inspections->item(selected.first()->row(), Address)->data(Qt::UserRole).toString();
    if (!link.isEmpty())
        openAddress(m_deps.opener, m_deps.dialogs, this, link);
}

void GoogleWindow::exportCsv()
{
    // m_rows is filled only by onInspected.
    if (m_rows.empty()) {
        say(tr("Nothing inspected yet."));
        return;
    }
    const QString file = exportCsvFile(m_deps.dialogs, this, QStringLiteral("inspections.csv"),
                                       google::inspectionsCsv(m_rows));
    // Reports a save only when a file name comes back.
    if (!file.isEmpty())
        say(tr("Saved %1.").arg(file));
}

} // namespace orlavo::ui
