/*
 * Builds and runs a Qt window for submitting page addresses over IndexNow. The user enters or
 * generates a key, saves it as a key file and has the service check it online. They then pick
 * where addresses come from (the site address, a sitemap or a typed list), preview the plan and
 * send it. Input flows through `choice()` and `withPlan()` into `m_service.plan()` and then
 * `m_service.send()`, while the service's signals fill in the progress line, the key status and
 * the result table. `setWorking(true)` locks the action buttons until a service signal or plan
 * callback calls `setWorking(false)`, and `m_loading` stops `setSettings()` from reporting its own
 * changes as user edits.
 */
#include "ui/indexnow_window.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/indexnow/endpoints.h"
#include "core/indexnow/key.h"
#include "core/indexnow/url.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orlavo::ui {

using namespace orlavo::indexnow;

namespace {

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression and later found by name.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Reads the bytes of `s` as UTF-8.
QString text(const std::string& s) { return QString::fromStdString(s); }

// Addresses typed or pasted: one a line, blank lines and blanks around dropped.
std::vector<std::string> listedUrls(const QString& list)
{
    std::vector<std::string> urls;
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        // `trimmed()` also drops a trailing '\r', so a list pasted with Windows line ends leaves
        // no stray carriage returns.
        const QString url = line.trimmed();
        if (!url.isEmpty())
            urls.push_back(url.toStdString());
    }
    return urls;
}

} // namespace

IndexNowWindow::IndexNowWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_deps(std::move(deps))
    , m_service(m_deps.ledger)
{
    setObjectName(QStringLiteral("IndexNowWindow"));
    setWindowTitle(QStringLiteral("IndexNow"));
    build();
    showKeyStatus();

    // Escape, or the platform's cancel key, closes the window.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(&m_service, &net::IndexNowService::progress, this, [this](const QString& what, int done, int total) {
        m_progressText->setText(what);
        // A total of 0 gives the range 0..0, which QProgressBar shows as a busy indicator instead
        // of a percentage.
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    connect(&m_service, &net::IndexNowService::keyFileChecked, this,
            [this](const QString& address, const KeyFileVerdict& v) {
                // With no findings, one success line is shown; otherwise each finding gets its own
                // line, "Error: " for `Severity::Error` and "Warning: " for any other severity.
                QStringList lines;
                if (v.findings.empty())
                    lines << tr("%1: the key file is in place and holds the key.").arg(address);
                for (const Finding& f : v.findings)
                    lines << (f.severity == Severity::Error ? tr("Error: ") : tr("Warning: ")) + text(f.text);
                m_keyStatus->setText(lines.join(QLatin1Char('\n')));
                // The buttons stay locked while the service still reports other work in progress.
                if (!m_service.busy())
                    setWorking(false);
            });
    // Each finished request adds one row to the result table as it arrives, before the whole send
    // ends.
    connect(&m_service, &net::IndexNowService::requestDone, this, &IndexNowWindow::addResultRow);
    connect(&m_service, &net::IndexNowService::sendFinished, this, [this](const QStringList& problems) {
        // Problems collected during the send replace the text "Done.", and either way the buttons
        // are unlocked.
        if (!problems.isEmpty())
            m_progressText->setText(problems.join(QLatin1Char('\n')));
        else
            m_progressText->setText(tr("Done."));
        setWorking(false);
    });
}

void IndexNowWindow::build()
{
    auto* layout = new QVBoxLayout(this);

    // Key and key file
    auto* keyBox = named(new QGroupBox(tr("Key"), this), "KeyBox");
    auto* keyForm = new QFormLayout(keyBox);
    auto* keyRow = new QHBoxLayout;
    m_key = named(new QLineEdit(keyBox), "KeyEdit");
    // One character more than `MaxKeyLength` is allowed, so an over-long key stays visible and
    // gets reported by `keyProblem()` instead of being cut to a valid length.
    m_key->setMaxLength(static_cast<int>(MaxKeyLength) + 1);
    m_generate = named(new QPushButton(tr("&Generate"), keyBox), "GenerateButton");
    m_saveKeyFile = named(new QPushButton(tr("Save &key file..."), keyBox), "SaveKeyFileButton");
    m_check = named(new QPushButton(tr("&Check"), keyBox), "CheckButton");
    keyRow->addWidget(m_key, 1);
    keyRow->addWidget(m_generate);
    keyRow->addWidget(m_saveKeyFile);
    keyRow->addWidget(m_check);
    auto* keyLabel = new QLabel(tr("K&ey:"), keyBox);
    // The buddy makes the `&e` mnemonic in the label move focus to the key field.
    keyLabel->setBuddy(m_key);
    keyForm->addRow(keyLabel, keyRow);
    m_keyLocation = named(new QLineEdit(keyBox), "KeyLocationEdit");
    m_keyLocation->setPlaceholderText(tr("optional: the key file's address, if not <key>.txt at the top of the site"));
    auto* locationLabel = new QLabel(tr("Key &location:"), keyBox);
    locationLabel->setBuddy(m_keyLocation);
    keyForm->addRow(locationLabel, m_keyLocation);
    m_keyStatus = named(new QLabel(keyBox), "KeyStatus");
    m_keyStatus->setWordWrap(true);
    m_keyStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keyForm->addRow(m_keyStatus);
    m_endpoint = named(new QComboBox(keyBox), "EndpointBox");
    // The endpoint box is editable, so any address can be typed in; the listed items come from
    // `defaultEndpoints()` in their given order.
    m_endpoint->setEditable(true);
    for (std::string_view e : defaultEndpoints())
        m_endpoint->addItem(QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size())));
    auto* endpointLabel = new QLabel(tr("E&ndpoint:"), keyBox);
    endpointLabel->setBuddy(m_endpoint);
    keyForm->addRow(endpointLabel, m_endpoint);
    layout->addWidget(keyBox);

    // Where the addresses come from
    auto* sourceBox = named(new QGroupBox(tr("Addresses"), this), "SourceBox");
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    m_fromSite = named(new QRadioButton(tr("The site's address (&URL on the Site Info page)"), sourceBox), "SourceSite");
    m_fromSitemap = named(new QRadioButton(tr("A site&map (address or file):"), sourceBox), "SourceSitemap");
    m_fromList = named(new QRadioButton(tr("These addresses, one a l&ine:"), sourceBox), "SourceList");
    // The site address is the source until settings or the user pick another.
    m_fromSite->setChecked(true);
    sourceLayout->addWidget(m_fromSite);
    auto* sitemapRow = new QHBoxLayout;
    m_sitemap = named(new QLineEdit(sourceBox), "SitemapEdit");
    m_sitemap->setPlaceholderText(tr("https://example.com/sitemap.xml"));
    m_browseSitemap = named(new QPushButton(tr("&Browse..."), sourceBox), "BrowseSitemapButton");
    sitemapRow->addWidget(m_fromSitemap);
    sitemapRow->addWidget(m_sitemap, 1);
    sitemapRow->addWidget(m_browseSitemap);
    sourceLayout->addLayout(sitemapRow);
    sourceLayout->addWidget(m_fromList);
    m_list = named(new QPlainTextEdit(sourceBox), "UrlList");
    m_list->setTabChangesFocus(true);
    m_list->setMaximumHeight(70);
    sourceLayout->addWidget(m_list);
    auto* optionRow = new QHBoxLayout;
    m_onlyChanged = named(new QCheckBox(tr("Only pages changed since their last accepted send (sitemap dates)"), sourceBox), "OnlyChanged");
    // The state of this box goes into `SendChoice` through `choice()`.
    m_insist = named(new QCheckBox(tr("Send again within 10 minutes"), sourceBox), "Insist");
    optionRow->addWidget(m_onlyChanged);
    optionRow->addWidget(m_insist);
    optionRow->addStretch();
    sourceLayout->addLayout(optionRow);
    layout->addWidget(sourceBox);

    // Preview, Send, results
    auto* actionRow = new QHBoxLayout;
    m_preview = named(new QPushButton(tr("&Preview"), this), "PreviewButton");
    m_send = named(new QPushButton(tr("&Send"), this), "SendButton");
    m_progress = named(new QProgressBar(this), "Progress");
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->hide(); // until there is work to show
    m_progressText = named(new QLabel(this), "ProgressText");
    actionRow->addWidget(m_preview);
    actionRow->addWidget(m_send);
    actionRow->addWidget(m_progress);
    actionRow->addWidget(m_progressText, 1);
    layout->addLayout(actionRow);
    m_previewText = named(new QPlainTextEdit(this), "PreviewText");
    m_previewText->setReadOnly(true);
    m_previewText->setTabChangesFocus(true);
    m_previewText->setMaximumHeight(110);
    layout->addWidget(m_previewText);
    // The six columns must match the order of `cells` in `addResultRow()`.
    m_results = named(new QTableWidget(0, 6, this), "ResultTable");
    m_results->setHorizontalHeaderLabels({tr("Endpoint"), tr("Host"), tr("URLs"), tr("Status"), tr("Meaning"),
                                          tr("Try again")});
    // Only the Meaning column stretches, so long explanations take the spare width.
    m_results->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setWordWrap(true);
    // Tab leaves the table instead of walking through its cells.
    m_results->setTabKeyNavigation(false);
    layout->addWidget(m_results, 1);
    resize(820, 640);

    connect(m_generate, &QPushButton::clicked, this, &IndexNowWindow::GenerateClick);
    connect(m_saveKeyFile, &QPushButton::clicked, this, &IndexNowWindow::SaveKeyFileClick);
    connect(m_check, &QPushButton::clicked, this, &IndexNowWindow::CheckClick);
    connect(m_preview, &QPushButton::clicked, this, &IndexNowWindow::PreviewClick);
    connect(m_send, &QPushButton::clicked, this, &IndexNowWindow::SendClick);
    // A cancelled dialog returns an empty path and changes nothing; a chosen file also selects the
    // sitemap source.
    connect(m_browseSitemap, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.filter = tr("Sitemaps (*.xml *.xml.gz *.gz);;All files (*)");
        const QString path = m_deps.dialogs.chooseFile(this, request);
        if (!path.isEmpty()) {
            m_sitemap->setText(path);
            m_fromSitemap->setChecked(true);
        }
    });
    // `currentTextChanged` and `textChanged` also fire when `setSettings()` writes the fields, so
    // `m_loading` keeps settings loaded from a project from being reported as edits.
    const auto edited = [this] {
        if (!m_loading)
            emit settingsEdited();
    };
    // The key status updates on each keystroke.
    connect(m_key, &QLineEdit::textEdited, this, [this, edited] {
        showKeyStatus();
        edited();
    });
    connect(m_keyLocation, &QLineEdit::textEdited, this, edited);
    connect(m_endpoint, &QComboBox::currentTextChanged, this, edited);
    // Typing a sitemap address selects the sitemap source, just as browsing does.
    connect(m_sitemap, &QLineEdit::textEdited, this, [this, edited] {
        m_fromSitemap->setChecked(true);
        edited();
    });
    // Choosing a source by keyboard goes on to its field.
    connect(m_fromSitemap, &QRadioButton::clicked, m_sitemap, qOverload<>(&QWidget::setFocus));
    connect(m_fromList, &QRadioButton::clicked, m_list, qOverload<>(&QWidget::setFocus));
    // Text makes the list the source; clearing it does not switch back to another source.
    connect(m_list, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading && !m_list->toPlainText().isEmpty())
            m_fromList->setChecked(true);
    });
}

// Collects the fields into a `ProjectSettings`: the key as typed, the location and sitemap
// trimmed, and which source is chosen is not stored.
orlavo::indexnow::ProjectSettings IndexNowWindow::settings() const
{
    ProjectSettings s;
    s.Key = m_key->text().toStdString();
    s.KeyLocation = m_keyLocation->text().trimmed().toStdString();
    const QString e = endpoint();
    // The endpoint is stored only when it differs from the first default, and `setSettings()`
    // turns an empty endpoint back into that default, so the pair round-trips.
    if (e != QString::fromUtf8(defaultEndpoints().front().data()))
        s.Endpoint = e.toStdString();
    s.Sitemap = m_sitemap->text().trimmed().toStdString();
    return s;
}

void IndexNowWindow::setSettings(const ProjectSettings& s)
{
    // `m_loading` is held through all the setters so none of their change signals emit
    // `settingsEdited`.
    m_loading = true;
    m_key->setText(text(s.Key));
    m_keyLocation->setText(text(s.KeyLocation));
    m_endpoint->setCurrentText(s.Endpoint.empty() ? QString::fromUtf8(defaultEndpoints().front().data()) : text(s.Endpoint));
    m_sitemap->setText(text(s.Sitemap));
    (s.Sitemap.empty() ? m_fromSite : m_fromSitemap)->setChecked(true);
    m_loading = false;
    // `setText()` does not emit `textEdited`, so the key status has to be refreshed here.
    showKeyStatus();
}

QString IndexNowWindow::endpoint() const { return m_endpoint->currentText().trimmed(); }

net::SendChoice IndexNowWindow::choice() const
{
    // Brace initialisation fills `SendChoice` by position, so this order has to follow the
    // declaration order of its members.
    return {m_key->text().toStdString(), m_keyLocation->text().trimmed().toStdString(), m_insist->isChecked(),
            m_onlyChanged->isChecked()};
}

void IndexNowWindow::showKeyStatus()
{
    const std::string problem = keyProblem(m_key->text().toStdString());
    // An empty problem means the key passes, so the next step is shown; otherwise the problem is
    // shown with a full stop added.
    m_keyStatus->setText(problem.empty() ? tr("Upload the key file (Save key file...) to the site, then press Check.")
                                         : text(problem) + QLatin1Char('.'));
}

void IndexNowWindow::GenerateClick()
{
    // If generation throws, the field keeps its old key, the error goes into the status line and
    // no edit is reported.
    try {
        m_key->setText(text(generateKey()));
    } catch (const std::exception& e) {
        m_keyStatus->setText(text(e.what()) + QLatin1Char('.'));
        return;
    }
    showKeyStatus();
    // `setText()` raises no `textEdited`, so the edit is reported here explicitly.
    emit settingsEdited();
}

void IndexNowWindow::SaveKeyFileClick()
{
    const std::string key = m_key->text().toStdString();
    // The key is checked before the dialog opens, so no file is offered for a key that
    // `keyProblem()` rejects.
    if (const std::string problem = keyProblem(key); !problem.empty()) {
        m_deps.dialogs.showError(this, text(problem) + QLatin1Char('.'));
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    // The suggested name is the key followed by ".txt", the name used when the file sits at the
    // top of the site.
    request.fileName = text(key) + QStringLiteral(".txt");
    request.filter = tr("Key file (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = m_deps.dialogs.chooseFile(this, request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        // The key only: UTF-8 (ASCII), no byte-order mark, no line break.
        replaceFileContent(path.toStdString(), keyFileContent(key));
    } catch (const FileError& e) {
        // Only `FileError` is caught here; any other exception leaves this method.
        m_deps.dialogs.showError(this, text(e.what()) + QLatin1Char('.'));
        return;
    }
    m_keyStatus->setText(tr("Saved %1. Upload it to the top folder of the site (or to the key location), then press Check.")
                             .arg(path));
}

// Returns the first problem found, checking the key before the key location; an empty string means
// both pass.
QString IndexNowWindow::inputProblem() const
{
    if (const std::string p = keyProblem(m_key->text().toStdString()); !p.empty())
        return text(p) + QLatin1Char('.');
    if (const std::string p = keyLocationProblem(m_keyLocation->text().trimmed().toStdString()); !p.empty())
        return text(p) + QLatin1Char('.');
    return {};
}

void IndexNowWindow::CheckClick()
{
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        m_keyStatus->setText(problem);
        return;
    }
    const std::string location = m_keyLocation->text().trimmed().toStdString();
    // A key location, when given, is checked in place of the site address from the Site Info page.
    const std::string site = location.empty() ? m_deps.siteUrl().trimmed().toStdString() : location;
    const UrlCheck check = checkUrl(site);
    if (!check.url) {
        // With an empty address the message says "it is empty"; otherwise it shows why
        // `checkUrl()` rejected it.
        m_keyStatus->setText(tr("No site address to check: fill in URL on the Site Info page or the key location (%1).")
                                 .arg(site.empty() ? tr("it is empty") : text(check.problem)));
        return;
    }
    // The `keyFileChecked` handler in the constructor unlocks the buttons again.
    setWorking(true);
    m_keyStatus->setText(tr("Checking..."));
    m_service.checkKeyFile(text(keyFileAddress(origin(*check.url), m_key->text().toStdString(), location)),
                           m_key->text().toStdString());
}

// Builds a plan from the chosen source, shows it and hands it to `then`; on any early return
// `then` is not called and the buttons stay unlocked.
void IndexNowWindow::withPlan(std::function<void(Plan)> then)
{
    const net::SendChoice c = choice();
    if (m_fromSitemap->isChecked()) {
        const QString source = m_sitemap->text().trimmed();
        if (source.isEmpty()) {
            m_previewText->setPlainText(tr("No sitemap: give its address or choose its file."));
            return;
        }
        setWorking(true);
        // The connection is shared with the lambda so it can disconnect itself, which makes it
        // fire once per request; otherwise each Preview or Send would add another handler and
        // later loads would run old callbacks too.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(&m_service, &net::IndexNowService::sitemapLoaded, this,
                              [this, c, then, connection](const net::UrlSource& source, const QStringList& problems) {
                                  disconnect(*connection);
                                  QString ledgerProblem;
                                  Plan plan = m_service.plan(source, c, &ledgerProblem);
                                  // Sitemap loading problems come first, then any ledger problem
                                  // from planning.
                                  QStringList all = problems;
                                  if (!ledgerProblem.isEmpty())
                                      all << ledgerProblem;
                                  showPlan(plan, all);
                                  then(std::move(plan));
                              });
        m_service.loadSitemap(source);
        return;
    }
    // The list and site sources need no loading, so the plan is built and passed on right away.
    net::UrlSource source;
    if (m_fromList->isChecked())
        source.urls = listedUrls(m_list->toPlainText());
    else if (const QString site = m_deps.siteUrl().trimmed(); !site.isEmpty())
        source.urls.push_back(site.toStdString());
    if (source.urls.empty()) {
        m_previewText->setPlainText(m_fromList->isChecked() ? tr("No addresses: type or paste them, one a line.")
                                                            : tr("No site address: fill in URL on the Site Info page."));
        return;
    }
    QString ledgerProblem;
    Plan plan = m_service.plan(std::move(source), c, &ledgerProblem);
    // The ledger problem is shown only when planning reports one.
    showPlan(plan, ledgerProblem.isEmpty() ? QStringList() : QStringList{ledgerProblem});
    then(std::move(plan));
}

void IndexNowWindow::showPlan(const Plan& plan, const QStringList& problems)
{
    QStringList lines;
    // `%n` lets translations choose plural forms. Example: batches for a.com (3), b.com (2) and
    // a.com (1) give "6 address(es) to send in 3 request(s)", then "a.com: 4" and "b.com: 2".
    lines << tr("%n address(es) to send", nullptr, static_cast<int>(plan.urlCount()))
                 + tr(" in %n request(s) to %1", nullptr, static_cast<int>(plan.batches.size())).arg(endpoint());
    QMap<QString, qsizetype> perHost;
    // `QMap` sorts by key, so this list keeps hosts in the order their first batch appears.
    QStringList hosts;
    for (const Batch& b : plan.batches) {
        const QString host = text(b.host);
        if (!perHost.contains(host))
            hosts << host;
        perHost[host] += static_cast<qsizetype>(b.urls.size());
    }
    for (const QString& host : hosts)
        lines << tr("  %1: %2").arg(host).arg(perHost[host]);
    // The count of left-out addresses comes first, then each one with its reason.
    if (!plan.leftOut.empty())
        lines << tr("Left out: %1").arg(plan.leftOut.size());
    for (const LeftOut& l : plan.leftOut)
        lines << tr("  %1 - %2").arg(text(l.url), text(l.reason));
    for (const QString& p : problems)
        lines << p;
    m_previewText->setPlainText(lines.join(QLatin1Char('\n')));
}

void IndexNowWindow::PreviewClick()
{
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        m_previewText->setPlainText(problem);
        return;
    }
    // Preview only shows the plan; the callback unlocks the buttons that the sitemap path locked.
    withPlan([this](const Plan&) { setWorking(false); });
}

void IndexNowWindow::SendClick()
{
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        m_previewText->setPlainText(problem);
        return;
    }
    const QString e = endpoint();
    // The endpoint is checked before any sitemap is loaded, so a bad endpoint fails at once.
    if (const QString problem = net::transportProblem(QUrl(e)); !problem.isEmpty()) {
        m_previewText->setPlainText(tr("The endpoint %1.").arg(problem));
        return;
    }
    // `e` is captured here, so the send goes to the endpoint that was checked even if the field
    // changes while a sitemap loads.
    withPlan([this, e](Plan plan) {
        // When every address was left out there is no request to make, and the buttons are
        // unlocked here because no `sendFinished` will come.
        if (plan.batches.empty()) {
            m_progressText->setText(tr("Nothing to send: every address was left out (see the preview)."));
            setWorking(false);
            return;
        }
        setWorking(true);
        // The buttons stay locked until the service emits `sendFinished`.
        m_service.send(e.toStdString(), std::move(plan), choice());
    });
}

void IndexNowWindow::addResultRow(const net::RequestResult& r)
{
    const int row = m_results->rowCount();
    m_results->insertRow(row);
    // Status text: "not sent" when the request never went out, "no answer" for status 0, otherwise
    // the number, for example "202".
    const QString status = !r.sent ? tr("not sent") : r.status == 0 ? tr("no answer") : QString::number(r.status);
    const QString again = r.verdict.retryAt
        ? QLocale().toString(QDateTime::fromSecsSinceEpoch(r.verdict.retryAt->time_since_epoch().count()), QLocale::ShortFormat)
        : QString();
    const QStringList cells{text(r.endpoint), text(r.host), QString::number(r.urlCount), status, text(r.verdict.meaning), again};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // The tooltip shows the full text of cells that are too narrow to show it all.
        item->setToolTip(cells[c]);
        m_results->setItem(row, c, item);
    }
    m_results->resizeRowToContents(row);
    m_results->scrollToBottom();
}

void IndexNowWindow::setWorking(bool working)
{
    // These are all five buttons that start work.
    for (QWidget* w : std::initializer_list<QWidget*>{m_generate, m_check, m_preview, m_send, m_browseSitemap})
        w->setEnabled(!working);
    if (working) {
        m_progress->show();
        // The range 0..0 shows a busy indicator until a `progress` signal sets a real range.
        m_progress->setRange(0, 0);
    } else {
        // Ending at 1 of 1 fills the bar; it stays visible after the first piece of work.
        m_progress->setRange(0, 1);
        m_progress->setValue(1);
    }
}

} // namespace orlavo::ui
