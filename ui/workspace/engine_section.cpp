/*
 * Builds one search engine's section of the Tools window and runs its jobs against that engine's
 * account. readProject works out the site from the site address and the project file, and
 * readAccount asks EngineAccount whether a key or sign-in is kept, which sets m_setUp and the
 * buttons. Each job (sign-in, quota, submit, status) gets a number from startJob and ends in
 * finish. Its asynchronous callbacks return early when current(job) is false, so a cancelled or
 * superseded job cannot write over a newer one. Submitting goes submit, then connect, then the
 * sitemap if needed, then planAndSend, then allowance, then send; status goes askStatus, then
 * statusOf, one page at a time.
 */
#include "ui/workspace/engine_section.h"

#include "core/engines/engine_plan.h"
#include "core/engines/engine_store.h"
#include "core/engines/project_settings.h"
#include "core/files/file_error.h"
#include "core/indexnow/display_text.h"
#include "core/indexnow/url.h"
#include "core/project/ini_file.h"
#include "net/engine_account.h"
#include "net/engine_submission.h"
#include "net/google_secret_store.h"
#include "net/indexnow_service.h"
#include "ui/widgets/address_opener.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/named_widget.h"
#include "ui/workspace/flow_layout.h"
#include "ui/workspace/tools_windows.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orlavo::ui {

namespace {

using orlavo::engines::Engine;
using orlavo::engines::Outcome;
using orlavo::engines::Verdict;

// The facts each engine tells of a page, as the table shows them.
struct FactColumn
{
    // Key looked up in a page's facts map by showFacts; an absent key gives an empty cell.
    const char* fact;
    // Column heading, passed through tr when the table is built.
    const char* title;
};
// Column order here is table order, shifted by one for the Address column, so list entry c lands
// in table column c + 1. Every engine gets Answer and Submitted. Bing adds three columns and
// Yandex two, so Bing's table has 6 columns, Yandex's 5 and Baidu's 3.
std::vector<FactColumn> factColumns(Engine engine)
{
    std::vector<FactColumn> columns = {{"answer", "Answer"}, {"submitted", "Submitted"}};
    switch (engine) {
    case Engine::Bing:
        columns.insert(columns.end(), {{"http_status", "HTTP status"}, {"discovered", "Discovered"},
                                       {"last_crawled", "Last crawled"}});
        break;
    case Engine::Yandex:
        columns.insert(columns.end(), {{"recrawl_state", "Re-crawl state"}, {"recrawl_task", "Task"}});
        break;
    case Engine::Baidu:
        break;
    }
    return columns;
}

// The engine's display name, used in every message and in the section's object name.
QString title(Engine engine)
{
    return QString::fromUtf8(engines::engineTitle(engine));
}

// An engine verdict's message as shown text.
QString said(const Verdict& v)
{
    return QString::fromStdString(v.message);
}

} // namespace

// Builds either the Yandex OAuth fields or a single key/token field, not both. This is why
// updateButtons tests m_keep and m_signIn before using them.
EngineSection::EngineSection(Engine engine, Deps deps, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_deps(std::move(deps))
{
    const QString name = title(engine);
    setObjectName(name + QStringLiteral("Section"));
    // With no clock given, it uses the system clock truncated to whole seconds. This must be set
    // before the account is made, because the account is handed m_deps.now.
    if (!m_deps.now)
        m_deps.now = [] { return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()); };
    // makeStore is called once, here; the account keeps the store it returns.
    m_account = std::make_unique<net::EngineAccount>(engine, m_deps.endpoints, m_deps.makeStore(), m_deps.now);

    m_accountState = named(new QLabel(this), "EngineAccountState");
    m_accountState->setWordWrap(true);
    m_accountState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* accountRow = new FlowLayout;
    // Yandex signs in through an OAuth app: ClientID, secret, a consent page in the browser, then
    // the code that page shows.
    if (engine == Engine::Yandex) {
        m_clientId = named(new QLineEdit(this), "EngineClientIdEdit");
        m_clientId->setPlaceholderText(tr("ClientID of your Yandex OAuth app"));
        m_clientSecret = named(new QLineEdit(this), "EngineClientSecretEdit");
        m_clientSecret->setEchoMode(QLineEdit::Password);
        m_clientSecret->setPlaceholderText(tr("its Client secret"));
        m_consent = named(new QPushButton(tr("&Open Consent Page"), this), "EngineConsentButton");
        m_code = named(new QLineEdit(this), "EngineCodeEdit");
        m_code->setEchoMode(QLineEdit::Password);
        m_code->setPlaceholderText(tr("the code Yandex shows"));
        m_signIn = named(new QPushButton(tr("Sign &In"), this), "EngineSignInButton");
        // The fields are added in the order the user fills them in.
        for (QWidget* w : std::initializer_list<QWidget*>{m_clientId, m_clientSecret, m_consent, m_code, m_signIn})
            accountRow->addWidget(w);
        connect(m_consent, &QPushButton::clicked, this, &EngineSection::openConsentPage);
        connect(m_signIn, &QPushButton::clicked, this, &EngineSection::signIn);
        // Pressing Return in the code field signs in, as the button does.
        connect(m_code, &QLineEdit::returnPressed, this, &EngineSection::signIn);
    } else {
        m_key = named(new QLineEdit(this), "EngineKeyEdit");
        m_key->setEchoMode(QLineEdit::Password);
        m_key->setPlaceholderText(engine == Engine::Bing ? tr("API key from Bing Webmaster Tools")
                                                         : tr("token from Baidu's webmaster platform"));
        // Wide enough for about 24 average characters, so a pasted key is readable before it is
        // masked.
        m_key->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
        m_keep = named(new QPushButton(engine == Engine::Bing ? tr("&Set Key") : tr("&Set Token"), this), "EngineSetKeyButton");
        accountRow->addWidget(m_key);
        accountRow->addWidget(m_keep);
        connect(m_keep, &QPushButton::clicked, this, &EngineSection::keepKey);
        connect(m_key, &QLineEdit::returnPressed, this, &EngineSection::keepKey);
    }
    // One button per engine; for Bing and Baidu it deletes the kept key or token.
    m_signOut = named(new QPushButton(engine == Engine::Yandex ? tr("Sign O&ut")
                                                               : engine == Engine::Bing ? tr("Delete Ke&y")
                                                                                        : tr("Delete Toke&n"),
                                      this),
                      "EngineSignOutButton");
    accountRow->addWidget(m_signOut);
    connect(m_signOut, &QPushButton::clicked, this, &EngineSection::signOut);

    m_site = named(new QLabel(this), "EngineSiteLabel");
    m_site->setWordWrap(true);
    m_site->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_quota = named(new QLabel(this), "EngineQuotaLabel");
    m_quota->setWordWrap(true);
    m_askQuota = named(new QPushButton(tr("As&k Quota"), this), "EngineAskQuotaButton");
    m_askQuota->setVisible(engine != Engine::Baidu); // Baidu tells it only in its answers
    connect(m_askQuota, &QPushButton::clicked, this, &EngineSection::askQuota);

    m_submit = named(new QPushButton(tr("Submit &Ready Pages"), this), "EngineSubmitButton");
    // %1 is the engine's key, giving the matching command line.
    m_submit->setToolTip(tr("The pages of the sitemap (or the site address) the site check found ready, as orlavo-cli "
                            "%1 submit chooses them: none taken in the last 10 minutes, within today's quota")
                             .arg(QString::fromUtf8(engines::engineKey(engine))));
    // Called through a lambda so the clicked signal's bool is not passed on. With no addresses,
    // submit reads the sitemap or falls back to the site address.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    m_status = named(new QPushButton(tr("Ask &Status of Pages"), this), "EngineAskStatusButton");
    // Hidden for Baidu, whose section asks no page status.
    m_status->setVisible(engine != Engine::Baidu);
    connect(m_status, &QPushButton::clicked, this, &EngineSection::askStatus);
    auto* actions = new FlowLayout;
    actions->addWidget(m_submit);
    actions->addWidget(m_status);
    actions->addWidget(m_askQuota);

    m_message = named(new QLabel(this), "EngineMessage");
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const std::vector<FactColumn> columns = factColumns(engine);
    // One column per fact plus the leading Address column.
    m_table = named(new QTableWidget(0, static_cast<int>(columns.size()) + 1, this), "EngineFactsTable");
    QStringList headings{tr("Address")};
    for (const FactColumn& c : columns)
        headings << tr(c.title);
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table starts sorted by address, ascending.
    m_table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_table->setWordWrap(false);
    // Long addresses lose their start, not their end, so the distinguishing path stays visible.
    m_table->setTextElideMode(Qt::ElideLeft);
    // Tab leaves the table instead of moving between cells.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one text line plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Address takes the spare width; the fact columns fit their contents.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < m_table->columnCount(); ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(tr("Account:"), m_accountState);
    form->addRow(QString(), accountRow);
    form->addRow(tr("Site:"), m_site);
    form->addRow(tr("Quota:"), m_quota);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addWidget(m_message);
    layout->addWidget(m_table, 1);
    // Buttons are set here before the account is known; readAccount sets them again when the
    // account answers.
    updateButtons();
    // The Pages' "Submit to" buttons show only where the engine is set up.
    QTimer::singleShot(0, this, &EngineSection::readAccount);
}

EngineSection::~EngineSection() = default;

// Uses the links' secret store maker when given, else a keychain store under the engine's own
// entry name. The lambda captures the engine by value because the store is made later, in the
// constructor.
EngineSection* makeEngineSection(Engine engine, const ToolsLinks& links, QWidget* parent)
{
    std::function<std::unique_ptr<net::SecretStore>()> store = links.makeSecretStore;
    if (!store)
        store = [engine] { return net::makeKeychainStoreFor(QString::fromLatin1(engines::secretEntry(engine))); };
    return new EngineSection(engine,
                             {.dialogs = links.dialogs,
                              .opener = links.opener,
                              .database = links.database,
                              .siteUrl = links.siteUrl,
                              .projectFile = links.projectFile,
                              .sitemap = links.sitemap,
                              .endpoints = links.engineEndpoints,
                              .makeStore = store},
                             parent);
}

// Quota, facts, account and site are read again each time the section is shown, so changes made
// elsewhere appear.
void EngineSection::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

QString EngineSection::message() const
{
    return m_message->text();
}

// Fills `project` and the site label. It returns false when the project file cannot be read or the
// site address is not a usable URL, and `project` may then be half filled. The site name comes
// from the project file's section when it names one. Otherwise it is derived from the site
// address, and the address itself is used when derivation gives nothing.
bool EngineSection::readProject(Project& project)
{
    // A missing siteUrl or projectFile getter counts as empty.
    std::string address = m_deps.siteUrl ? m_deps.siteUrl().toStdString() : std::string();
    std::string choice;
    const QString file = m_deps.projectFile ? m_deps.projectFile() : QString();
    if (!file.isEmpty()) {
        try {
            IniFile ini(file.toStdString());
            choice = engines::readProjectChoice(ini, m_engine);
        } catch (const FileError& e) {
            // A project file that cannot be read stops the whole reading, even though the site
            // address alone would do.
            m_message->setText(QString::fromStdString(e.what()));
            return false;
        }
    }
    const indexnow::UrlCheck site = indexnow::checkUrl(address);
    if (!site.url) {
        m_site->setText(tr("No usable site address (%1): type it on the Site Info page")
                            .arg(QString::fromStdString(site.problem)));
        return false;
    }
    // Only the origin is kept, with a trailing slash, so every engine call sees the same form of
    // the site.
    project.siteAddress = indexnow::origin(*site.url) + "/";
    // Only used to tell the user where the site name came from.
    const char* section = m_engine == Engine::Bing ? "[Bing] Site" : m_engine == Engine::Yandex ? "[Yandex] Host" : "[Baidu] Site";
    if (!choice.empty()) {
        project.siteName = choice;
        project.from = tr("from the project's %1").arg(QLatin1String(section));
    } else {
        const auto derived = m_engine == Engine::Bing ? engines::bingSiteUrl(project.siteAddress)
            : m_engine == Engine::Yandex             ? engines::yandexHostId(project.siteAddress)
                                                     : engines::baiduSite(project.siteAddress);
        project.siteName = derived.value_or(project.siteAddress);
        project.from = tr("from the site address; a %1 in the project file names another").arg(QLatin1String(section));
    }
    m_site->setText(QStringLiteral("%1 (%2)").arg(QString::fromStdString(project.siteName), project.from));
    return true;
}

// readProject's result is not needed here; it is called for its site label. showQuota and
// showFacts each read the project again.
void EngineSection::refresh()
{
    Project project;
    readProject(project);
    readAccount();
    showQuota();
    showFacts();
}

void EngineSection::readAccount()
{
    // The answer comes back through a callback; until then m_setUp keeps its old value.
    m_account->kept([this](bool kept, const QString& why) {
        m_setUp = kept;
        if (kept)
            m_accountState->setText(m_engine == Engine::Yandex ? tr("Signed in; the sign-in is kept in %1").arg(m_account->where())
                                                               : tr("%1 kept in %2")
                                                                     .arg(m_engine == Engine::Bing ? tr("API key") : tr("Token"),
                                                                          m_account->where()));
        else
            m_accountState->setText(why);
        // Buttons follow the new m_setUp before listeners hear setUpChanged.
        updateButtons();
        emit setUpChanged(kept);
    });
}

// Shows today's use and, when known, what is left. For example, remaining 5 and used 3 give "5
// left today, 3 taken today (the day ends at … UTC)". A wait the engine asked for is appended. A
// database error replaces the whole text.
void EngineSection::showQuota()
{
    Project project;
    if (!readProject(project)) {
        m_quota->clear();
        return;
    }
    try {
        const engines::QuotaDay day = engines::quotaToday(m_deps.database, m_engine, project.siteAddress, m_deps.now());
        const QString ends = QString::fromStdString(indexnow::formatUtc(engines::nextEngineDay(m_engine, m_deps.now())));
        const QString taken = tr("%n taken today", nullptr, static_cast<int>(day.used));
        m_quota->setText(day.remaining ? tr("%1 left today, %2 (the day ends at %3 UTC)").arg(*day.remaining).arg(taken, ends)
                                       : tr("not known yet, %1 (the day ends at %2 UTC)").arg(taken, ends));
        if (const auto until = engines::waitUntil(m_deps.database, m_engine, project.siteAddress, m_deps.now()))
            m_quota->setText(m_quota->text()
                             + tr("; %1 asked to wait until %2 UTC")
                                   .arg(title(m_engine), QString::fromStdString(indexnow::formatUtc(*until))));
    } catch (const FileError& e) {
        m_quota->setText(QString::fromStdString(e.what()));
    }
}

// Reloads the facts table from the database. When the project is unusable or the read fails, pages
// stay empty and the table is emptied to 0 rows.
void EngineSection::showFacts()
{
    Project project;
    std::vector<engines::PageFacts> pages;
    if (readProject(project)) {
        try {
            pages = engines::sitePageFacts(m_deps.database, m_engine, project.siteAddress);
        } catch (const FileError& e) {
            m_message->setText(QString::fromStdString(e.what()));
        }
    }
    const std::vector<FactColumn> columns = factColumns(m_engine);
    // Sorting is off while filling, because with sorting on Qt may move a row as soon as one of
    // its items is set, leaving later items in the wrong row.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(static_cast<int>(pages.size()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const engines::PageFacts& page = pages[static_cast<std::size_t>(row)];
        auto* address = new QTableWidgetItem(QString::fromStdString(page.address));
        address->setToolTip(address->text());
        m_table->setItem(row, 0, address);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto fact = page.facts.find(columns[c].fact);
            m_table->setItem(row, static_cast<int>(c) + 1,
                             new QTableWidgetItem(fact == page.facts.end() ? QString() : QString::fromStdString(fact->second)));
        }
    }
    // Turning sorting back on sorts again by the column the user last chose.
    m_table->setSortingEnabled(true);
}

// Account actions need the section idle and set up. Setting a key or signing in needs only idle,
// since that is how one gets set up.
void EngineSection::updateButtons()
{
    const bool idle = !busy();
    m_submit->setEnabled(idle && m_setUp);
    m_status->setEnabled(idle && m_setUp);
    m_askQuota->setEnabled(idle && m_setUp);
    m_signOut->setEnabled(idle && m_setUp);
    if (m_keep)
        m_keep->setEnabled(idle);
    if (m_signIn)
        m_signIn->setEnabled(idle);
}

// Job numbers only grow (m_lastJob is never reset), so a callback from an earlier job never
// matches a later one.
int EngineSection::startJob(const QString& status)
{
    m_job = ++m_lastJob;
    m_message->clear();
    updateButtons();
    progress(status);
    return m_job;
}

// Every status also goes out through workChanged with the job marked as running.
void EngineSection::progress(const QString& status)
{
    m_message->setText(status);
    emit workChanged(status, true);
}

// m_job is cleared before updateButtons, so the buttons come back. Quota and facts are then read
// again, since the job may have changed both.
void EngineSection::finish(const QString& message)
{
    m_job = 0;
    m_message->setText(message);
    updateButtons();
    showQuota();
    showFacts();
    emit workChanged(message, false);
}

// Not a numbered job. The field is cleared at once, so the key does not stay on screen whatever
// the outcome. The account state is read again afterwards.
void EngineSection::keepKey()
{
    const QString key = m_key->text().trimmed();
    m_key->clear();
    m_account->keep(key, [this](bool, const QString& message) {
        m_message->setText(message);
        readAccount();
    });
}

// The ClientID is trimmed but the secret is taken as typed; both must be non-empty. Focus moves to
// the code field for the next step.
void EngineSection::openConsentPage()
{
    const engines::YandexClient app{m_clientId->text().trimmed().toStdString(), m_clientSecret->text().toStdString()};
    if (app.clientId.empty() || app.clientSecret.empty()) {
        m_message->setText(tr("Type the ClientID and the Client secret of your Yandex OAuth app first (see the README)"));
        return;
    }
    openAddress(m_deps.opener, m_deps.dialogs, this, QString::fromStdString(m_account->consentAddress(app)));
    m_message->setText(tr("Allow access on the page that opened, then type the code Yandex shows and press Sign In"));
    m_code->setFocus();
}

// The one-time code is cleared before the request. The secret is cleared only on success, so a
// failed sign-in can be retried without typing it again.
void EngineSection::signIn()
{
    const engines::YandexClient app{m_clientId->text().trimmed().toStdString(), m_clientSecret->text().toStdString()};
    const std::string code = m_code->text().trimmed().toStdString();
    if (app.clientId.empty() || app.clientSecret.empty() || code.empty()) {
        m_message->setText(tr("Type the ClientID, the Client secret and the code Yandex showed"));
        return;
    }
    m_code->clear();
    const int job = startJob(tr("Signing in to Yandex"));
    m_account->signIn(app, code, [this, job](bool ok, const QString& message) {
        if (!current(job))
            return;
        if (ok)
            m_clientSecret->clear();
        finish(ok ? tr("Signed in. %1").arg(message) : message);
        // Read again after finish, so the account label and setUpChanged reflect the new sign-in.
        readAccount();
    });
}

// Not a numbered job; its button is enabled only while idle and set up.
void EngineSection::signOut()
{
    m_account->forget([this](bool, const QString& message) {
        m_message->setText(message);
        readAccount();
    });
}

// Silently does nothing while busy or without a usable site. It connects first, then asks the
// allowance, and checks the job again in each callback.
void EngineSection::askQuota()
{
    Project project;
    if (busy() || !readProject(project))
        return;
    const int job = startJob(tr("Asking %1 for today's quota").arg(title(m_engine)));
    m_account->connect(project.siteName, [this, job, project](const Verdict& v, net::EngineClient* client) {
        if (!current(job))
            return;
        // A null client means connecting failed; the verdict says why.
        if (!client)
            return finish(said(v));
        m_account->allowance(m_deps.database, project.siteAddress,
                             [this, job](const Verdict& v, std::optional<long long> left) {
                                 if (!current(job))
                                     return;
                                 // Three endings: the engine's own error, a number left, or a Done
                                 // answer with no number.
                                 finish(v.outcome != Outcome::Done ? said(v)
                                        : left ? tr("%1 says %2 left today").arg(title(m_engine)).arg(*left)
                                               : tr("%1 did not say what is left today").arg(title(m_engine)));
                             });
    });
}

// Unlike the other actions, a busy section answers with an error dialog. Without a usable site,
// the site label's explanation is copied into the message.
void EngineSection::submit(const QStringList& addresses)
{
    if (busy()) {
        m_deps.dialogs.showError(this, tr("%1 is still at work: wait for it to end, or cancel it").arg(title(m_engine)));
        return;
    }
    Project project;
    if (!readProject(project)) {
        m_message->setText(m_site->text());
        return;
    }
    const int job = startJob(tr("Reading the %1 key").arg(title(m_engine)));
    std::vector<std::string> given;
    for (const QString& a : addresses)
        given.push_back(a.toStdString());
    // Unless the user allowed plain http for this site before, connect uses https only.
    bool plainHttp = false;
    try {
        plainHttp = engines::plainHttpAllowed(m_deps.database, m_engine, project.siteAddress);
    } catch (const FileError&) {
        // Unread, the leave counts as not given: https only.
    }
    m_account->connect(project.siteName, [this, job, project, given](const Verdict& v, net::EngineClient* client) {
        if (!current(job))
            return;
        if (!client)
            return finish(said(v));
        m_client = client;
        // Given addresses go straight to planning, with no dates. With no sitemap, only the site
        // address is submitted.
        if (!given.empty())
            return planAndSend(job, project, given, {});
        const QString sitemap = m_deps.sitemap ? m_deps.sitemap() : QString();
        if (sitemap.isEmpty())
            return planAndSend(job, project, {project.siteAddress}, {});
        progress(tr("Reading the sitemap %1").arg(sitemap));
        // A fresh reader for each submit, owned by this section until its load ends.
        auto* reader = new net::IndexNowService(m_deps.database, this);
        connect(reader, &net::IndexNowService::sitemapLoaded, this,
                [this, job, project, reader, sitemap](const net::UrlSource&, const QStringList& problems) {
                    // Taken and released before the job check, so a stale load still frees its
                    // reader.
                    net::UrlSource loaded = reader->takeLoaded();
                    reader->deleteLater();
                    if (!current(job))
                        return;
                    if (loaded.urls.empty())
                        return finish(tr("No addresses from the sitemap %1%2")
                                          .arg(sitemap, problems.isEmpty() ? QString() : QStringLiteral(": ") + problems.front()));
                    planAndSend(job, project, std::move(loaded.urls), std::move(loaded.lastModified));
                });
        reader->loadSitemap(sitemap);
    }, plainHttp);
}

// Plans the batches, stops early when nothing can or may be sent, and otherwise asks the allowance
// before send. A database error during planning sends nothing, so no request goes out that the
// quota count would miss.
void EngineSection::planAndSend(int job, const Project& project, std::vector<std::string> urls,
                                std::vector<std::optional<engines::Seconds>> dates)
{
    indexnow::ChoiceRules rules;
    // The hints name the command-line options that override a held-back or not-ready page.
    rules.insistHint = "orlavo-cli " + std::string(engines::engineKey(m_engine)) + " submit --insist sends it anyway";
    rules.includeNotReadyHint = "check it again, or send it with orlavo-cli's --include-not-ready";
    rules.takenBy = std::string(engines::engineTitle(m_engine));
    indexnow::Plan plan;
    std::optional<engines::Seconds> until;
    try {
        plan = engines::planSubmission(m_deps.database, m_engine, project.siteAddress, {std::move(urls), std::move(dates)},
                                       rules, m_deps.now(), m_client->batchSize());
        until = engines::waitUntil(m_deps.database, m_engine, project.siteAddress, m_deps.now());
    } catch (const FileError& e) {
        return finish(tr("%1: nothing is sent, so that the quota stays counted").arg(QString::fromStdString(e.what())));
    }
    QString leftOut;
    // For 3 pages left out this reads "3 left out (first: <address>: <reason>)."
    if (!plan.leftOut.empty())
        leftOut = tr("%n left out (first: %1: %2).", nullptr, static_cast<int>(plan.leftOut.size()))
                      .arg(QString::fromStdString(indexnow::shownAddress(plan.leftOut.front().url)),
                           QString::fromStdString(plan.leftOut.front().reason));
    if (plan.batches.empty())
        return finish(plan.allHeldBack() ? tr("Nothing to submit: every page is held back. %1").arg(leftOut)
                                         : tr("Nothing to submit: %1").arg(leftOut));
    // A wait the engine asked for is checked after planning, so the user also sees what was left
    // out only when nothing else stops it.
    if (until)
        return finish(tr("%1 asked to wait until %2 (UTC): nothing is sent before then")
                          .arg(title(m_engine), QString::fromStdString(indexnow::formatUtc(*until))));
    progress(tr("Asking %1 for today's quota").arg(title(m_engine)));
    // Shared so the callback's copy is cheap and the batches can be moved out once.
    auto batches = std::make_shared<std::vector<indexnow::Batch>>(std::move(plan.batches));
    m_account->allowance(m_deps.database, project.siteAddress,
                         [this, job, project, leftOut, batches](const Verdict& v, std::optional<long long> left) {
                             if (!current(job))
                                 return;
                             if (v.outcome != Outcome::Done)
                                 return finish(said(v));
                             send(job, project, std::move(*batches), left, leftOut);
                         });
}

// Runs one EngineSubmission over all batches. A shared sent/taken pair is updated by the
// per-request handler and read by the finished handler. The total is the number of addresses over
// every batch.
void EngineSection::send(int job, const Project& project, std::vector<indexnow::Batch> batches,
                         std::optional<long long> left, const QString& leftOut)
{
    std::size_t total = 0;
    for (const indexnow::Batch& b : batches)
        total += b.urls.size();
    m_submission = std::make_unique<net::EngineSubmission>(*m_client, m_deps.database, project.siteAddress, m_deps.now);
    m_submission->setPacing(m_deps.pacingMs);
    auto counts = std::make_shared<std::pair<long long, long long>>(0, 0); // sent, taken
    connect(m_submission.get(), &net::EngineSubmission::requestDone, this,
            [this, job, counts, total](const net::EngineReply& r) {
                counts->first += static_cast<long long>(r.addresses.size());
                for (const engines::SentAddress& a : r.addresses)
                    counts->second += a.accepted.value_or(false) ? 1 : 0;
                // Counts keep adding up even for a stale job; only the shown progress is skipped.
                if (current(job))
                    progress(tr("Submitting to %1: %2 of %3 sent, %4 taken")
                                 .arg(title(m_engine))
                                 .arg(counts->first)
                                 .arg(total)
                                 .arg(counts->second));
            });
    connect(m_submission.get(), &net::EngineSubmission::finished, this,
            [this, job, counts, leftOut](const Verdict& stop, int notSent, const QStringList& problems) {
                if (!current(job))
                    return;
                QStringList lines;
                lines << tr("%1 of %2 taken by %3.").arg(counts->second).arg(counts->first).arg(title(m_engine));
                if (!stop.message.empty())
                    lines << tr("%1 (%n not sent).", nullptr, notSent).arg(said(stop));
                // Agreeing only records the permission; nothing is resent in this job.
                if (stop.needsPlainHttp && askPlainHttp())
                    lines << tr("Plain http is allowed for this site: submit again to send.");
                if (!leftOut.isEmpty())
                    lines << leftOut;
                // Each problem is added as its own sentence, and all lines are joined by spaces
                // into one message.
                lines << problems;
                finish(lines.join(QLatin1Char(' ')));
            });
    progress(tr("Submitting to %1: 0 of %2 sent").arg(title(m_engine)).arg(total));
    m_submission->run(std::move(batches), left);
}

// Asked only where https cannot be reached; the answer is kept per site.
bool EngineSection::askPlainHttp()
{
    // The site is read again here because this runs from the finished handler.
    Project project;
    if (!readProject(project))
        return false;
    if (!m_deps.dialogs.askYesNo(this, tr("%1 does not answer over https. Send its token over plain http for %2 "
                                          "from now on? Anyone on the way could read it and submit in your name.")
                                           .arg(title(m_engine), QString::fromStdString(project.siteAddress))))
        return false;
    try {
        // Kept for this engine and site with the current time, and read by later submits through
        // plainHttpAllowed.
        engines::allowPlainHttp(m_deps.database, m_engine, project.siteAddress, m_deps.now(), true);
    } catch (const FileError& e) {
        m_message->setText(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

// Asks only about pages already sent to this engine. With none sent, or on a database error, no
// job starts.
void EngineSection::askStatus()
{
    Project project;
    if (busy() || !readProject(project))
        return;
    std::vector<std::string> addresses;
    try {
        addresses = engines::sentPages(m_deps.database, m_engine, project.siteAddress);
    } catch (const FileError& e) {
        m_message->setText(QString::fromStdString(e.what()));
        return;
    }
    if (addresses.empty()) {
        m_message->setText(tr("No page of this site was submitted to %1 yet: submit first").arg(title(m_engine)));
        return;
    }
    const int job = startJob(tr("Asking %1 about %n page(s)", nullptr, static_cast<int>(addresses.size())).arg(title(m_engine)));
    m_account->connect(project.siteName, [this, job, addresses](const Verdict& v, net::EngineClient* client) {
        if (!current(job))
            return;
        if (!client)
            return finish(said(v));
        statusOf(job, addresses, 0, 0);
    });
}

// Asks one page, then schedules the next with `next` one higher, counting failures. For 4 pages
// where one gets an ordinary error, it ends with "did not answer for 1 page". A sign-in problem or
// a try-later ends the job at once.
void EngineSection::statusOf(int job, std::vector<std::string> addresses, std::size_t next, int failures)
{
    if (next >= addresses.size())
        return finish(failures ? tr("%1 did not answer for %n page(s)", nullptr, failures).arg(title(m_engine))
                               : tr("%1 answered for every page").arg(title(m_engine)));
    // Copied before the vector is moved into the callback's capture.
    const std::string address = addresses[next];
    m_account->pageStatus(m_deps.database, address, [this, job, addresses = std::move(addresses), next,
                                                     failures](const Verdict& v) mutable {
        if (!current(job))
            return;
        if (v.outcome != Outcome::Done) {
            // A wrong key or a wait asked for ends it: every later page would get the same.
            if (v.signIn || v.outcome == Outcome::TryLater)
                return finish(said(v));
            ++failures;
        }
        // `next` counts from 0, so next + 1 is the page just asked about.
        progress(tr("Asking %1: %2 of %3 pages").arg(title(m_engine)).arg(next + 1).arg(addresses.size()));
        // The next page is started from the event loop, not from inside this callback, so the
        // calls do not nest deeper with each page.
        QTimer::singleShot(0, this, [this, job, addresses = std::move(addresses), next, failures]() mutable {
            if (current(job))
                statusOf(job, std::move(addresses), next + 1, failures);
        });
    });
}

// A running submission is only asked to stop; its finished signal then reports what was sent. Any
// other job is ended at once, and m_job going to 0 leaves its pending callbacks out of date.
void EngineSection::cancel()
{
    if (!busy())
        return;
    if (m_submission && m_submission->running()) {
        m_submission->stop();
        return;
    }
    finish(tr("Cancelled"));
}

} // namespace orlavo::ui
