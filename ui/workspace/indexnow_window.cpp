/*
 * Lets the user set an IndexNow key, its file's location and an endpoint, pick where the addresses
 * come from (the site's address, a sitemap or a typed list), preview the requests and send them
 * through net::IndexNowService. build() creates the widgets and wires the buttons. withPlan()
 * makes a Plan, either at once or after the service signals that a sitemap has loaded. Preview
 * only shows that plan, while Send passes it on to the service. Results come back one request at a
 * time through requestDone, and the run ends with sendFinished. m_loading stops field updates made
 * by setSettings from counting as user edits, and setWorking disables the action buttons while the
 * service works.
 */
#include "ui/workspace/indexnow_window.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/indexnow/display_text.h"
#include "core/indexnow/endpoints.h"
#include "core/indexnow/key.h"
#include "core/indexnow/url.h"
#include "ui/widgets/control_factory.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/named_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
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

// Plain conversion, unlike shown(), which also rewrites UTC times into local ones.
QString text(const std::string& s) { return QString::fromStdString(s); }

// The one date format of the window: local time.
QString localTime(const QDateTime& utc)
{
    // The pattern is all digits, so the layout is the same in every locale; only the shift to
    // local time changes the value, e.g. 07:30 UTC shows as 08:30 where local time is one hour
    // ahead.
    return QLocale().toString(utc.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Core texts give times in UTC ("2026-12-16T07:30:00Z (UTC)"); the window
// shows them in its own format.
QString withLocalTimes(QString text)
{
    // Matches a UTC time with seconds and a trailing Z, and swallows an optional " (UTC)" after it
    // so that suffix disappears along with the replaced time; static, so it is compiled once.
    static const QRegularExpression utc(QStringLiteral("(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)( \\(UTC\\))?"));
    QString out;
    qsizetype at = 0;
    // Copies the text between the previous match's end and this match's start, then the rewritten
    // time, and moves `at` past the match.
    for (auto it = utc.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        // Qt::ISODate reads the Z as UTC, so localTime() converts from UTC rather than treating
        // the time as local already.
        out += localTime(QDateTime::fromString(m.captured(1), Qt::ISODate));
        at = m.capturedEnd();
    }
    // The tail after the last match; with no match at all the whole text comes back unchanged.
    out += QStringView(text).mid(at);
    return out;
}

QString shown(const std::string& s) { return withLocalTimes(QString::fromStdString(s)); }

// Long addresses in a wrapped label may break after a '/' or every 40
// characters (a zero-width space), instead of running past its edge.
QString breakable(const QString& text)
{
    QString out;
    // One extra character per 20 is only a capacity estimate; the loop appends whatever it needs.
    out.reserve(text.size() + text.size() / 20);
    int run = 0;
    for (const QChar c : text) {
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= 40 || (c == QLatin1Char('/') && run > 1)) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

// A label for messages: wraps, and never widens the window.
QLabel* messageLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With an Ignored horizontal policy and a minimum width of 1, the layout never takes the
    // text's width as a size hint, so a long message wraps instead of widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(1);
    return label;
}

// Addresses typed or pasted: one a line, blank lines and blanks around dropped.
std::vector<std::string> listedUrls(const QString& list)
{
    std::vector<std::string> urls;
    // trimmed() also drops a '\r', so lines pasted with CRLF endings come out clean; duplicate
    // addresses are kept.
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        const QString url = line.trimmed();
        if (!url.isEmpty())
            urls.push_back(url.toStdString());
    }
    return urls;
}

} // namespace

// m_service takes the database from m_deps, which holds the moved-in Deps here only because m_deps
// is initialised first; members initialise in declaration order.
IndexNowWindow::IndexNowWindow(Deps deps, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_deps(std::move(deps))
    , m_service(m_deps.database)
{
    setObjectName(QStringLiteral("IndexNowWindow"));
    setWindowTitle(QStringLiteral("IndexNow"));
    // build() must come first: showKeyStatus() writes to m_key and m_keyStatus, which build()
    // creates.
    build();
    showKeyStatus();


    // The range is set on every report because the total can differ from one piece of work to the
    // next.
    connect(&m_service, &net::IndexNowService::progress, this, [this](const QString& what, int done, int total) {
        m_progressText->setText(withLocalTimes(what));
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    // lines never ends up empty: with no findings it gets the success line, otherwise one line per
    // finding, so lines.first() always exists.
    connect(&m_service, &net::IndexNowService::keyFileChecked, this,
            [this](const QString& address, const KeyFileVerdict& v) {
                QStringList lines;
                if (v.findings.empty())
                    lines << tr("%1: the key file is in place and holds the key.").arg(text(shownAddress(address.toStdString())));
                for (const Finding& f : v.findings)
                    lines << (f.severity == Severity::Error ? tr("Error: ") : tr("Warning: ")) + shown(f.text);
                // The stored state is either "in place" or the first problem found, followed by
                // the local time of this check.
                m_keyFileState = (v.usable() ? tr("in place") : lines.first())
                    + tr(" (checked %1)").arg(localTime(QDateTime::currentDateTimeUtc()));
                m_keyStatus->setText(breakable(lines.join(QLatin1Char('\n'))));
                // A key check can end while a send is still running; the buttons stay disabled
                // until that send finishes.
                if (!m_service.busy())
                    setWorking(false);
            });
    connect(&m_service, &net::IndexNowService::requestDone, this, &IndexNowWindow::addResultRow);
    // m_sending limits the final workChanged to sends started by sendRequests. Requests neither
    // received nor refused are counted as the remainder: 5 done, 3 received and 1 refused give 1
    // "not sent or to try later".
    connect(&m_service, &net::IndexNowService::sendFinished, this, [this](const QStringList& problems) {
        if (m_sending) {
            m_sending = false;
            QString end = (m_cancelled ? tr("Cancelled: %1 received, %2 refused, %3 not sent or to try later")
                                       : tr("Done: %1 received, %2 refused, %3 not sent or to try later"))
                              .arg(m_received)
                              .arg(m_refused)
                              .arg(m_requestsDone - m_received - m_refused);
            // Only the first problem goes into the one-line status; the progress text below shows
            // them all.
            if (!problems.isEmpty())
                end += QStringLiteral("; ") + withLocalTimes(problems.first());
            emit workChanged(end, false);
        }
        if (!problems.isEmpty()) {
            m_progressText->setText(breakable(withLocalTimes(problems.join(QLatin1Char('\n')))));
            m_progress->hide();
        } else {
            m_progressText->setText(tr("Done."));
        }
        setWorking(false);
    });
}

void IndexNowWindow::build()
{
    // The choices on the left, what they give on the right: the preview and
    // the results take the section's whole height, and nothing scrolls in a
    // workspace of 960 by 640.
    auto* columns = new QHBoxLayout(this);
    auto* settings = new QVBoxLayout;
    auto* layout = new QVBoxLayout;
    columns->addLayout(settings);
    // The right column gets all the extra width; the left one stays at its preferred size.
    columns->addLayout(layout, 1);

    // Key and key file
    auto* keyBox = named(new QGroupBox(tr("Key"), this), "KeyBox");
    auto* keyForm = new QFormLayout(keyBox);
    keyForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* keyColumn = new QVBoxLayout;
    auto* keyButtons = new QHBoxLayout;
    m_key = named(new QLineEdit(keyBox), "KeyEdit");
    // One character beyond MaxKeyLength still fits, so a key that is too long reaches keyProblem
    // instead of being cut to a length that looks valid.
    m_key->setMaxLength(static_cast<int>(MaxKeyLength) + 1);
    // A generated key shows whole.
    m_key->setMinimumWidth(m_key->fontMetrics().horizontalAdvance(QString(GeneratedKeyLength + 2, QLatin1Char('X'))));
    m_generate = named(new QPushButton(tr("&Generate"), keyBox), "GenerateButton");
    m_saveKeyFile = named(new QPushButton(tr("Save &key file..."), keyBox), "SaveKeyFileButton");
    m_check = named(new QPushButton(tr("C&heck"), keyBox), "CheckButton");
    keyColumn->addWidget(m_key);
    keyButtons->addWidget(m_generate);
    keyButtons->addWidget(m_saveKeyFile);
    keyButtons->addWidget(m_check);
    keyButtons->addStretch();
    keyColumn->addLayout(keyButtons);
    auto* keyLabel = new QLabel(tr("K&ey:"), keyBox);
    keyLabel->setBuddy(m_key);
    keyForm->addRow(keyLabel, keyColumn);
    m_keyLocation = named(new QLineEdit(keyBox), "KeyLocationEdit");
    m_keyLocation->setPlaceholderText(tr("optional: the key file's address, if not <key>.txt at the top of the site"));
    auto* locationLabel = new QLabel(tr("Key &location:"), keyBox);
    locationLabel->setBuddy(m_keyLocation);
    keyForm->addRow(locationLabel, m_keyLocation);
    m_keyStatus = messageLabel(keyBox, "KeyStatus");
    keyForm->addRow(m_keyStatus);
    m_endpoint = named(new QComboBox(keyBox), "EndpointBox");
    m_endpoint->setEditable(true);
    // An endpoint's address is no reason for a wide window.
    m_endpoint->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_endpoint->setMinimumContentsLength(16);
    // The order matters: the first default endpoint is the one settings() leaves out of the
    // project file and setSettings() falls back to.
    for (std::string_view e : defaultEndpoints())
        m_endpoint->addItem(QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size())));
    auto* endpointLabel = new QLabel(tr("E&ndpoint:"), keyBox);
    endpointLabel->setBuddy(m_endpoint);
    keyForm->addRow(endpointLabel, m_endpoint);
    settings->addWidget(keyBox);

    // Where the addresses come from
    auto* sourceBox = named(new QGroupBox(tr("Addresses"), this), "SourceBox");
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    m_fromSite = named(new QRadioButton(tr("The site's address (&URL on the Site Info page)"), sourceBox), "SourceSite");
    m_fromSitemap = named(new QRadioButton(tr("A site&map (address or file):"), sourceBox), "SourceSitemap");
    m_fromList = named(new QRadioButton(tr("These addresses, one a l&ine:"), sourceBox), "SourceList");
    // The site's address is the source until a sitemap is loaded or typed, or a list is given.
    m_fromSite->setChecked(true);
    sourceLayout->addWidget(m_fromSite);
    auto* sitemapRow = new QHBoxLayout;
    m_sitemap = named(new QLineEdit(sourceBox), "SitemapEdit");
    m_sitemap->setPlaceholderText(tr("https://example.com/sitemap.xml"));
    m_browseSitemap = named(new QPushButton(tr("&Browse..."), sourceBox), "BrowseSitemapButton");
    sourceLayout->addWidget(m_fromSitemap);
    sitemapRow->addWidget(m_sitemap, 1);
    sitemapRow->addWidget(m_browseSitemap);
    sourceLayout->addLayout(sitemapRow);
    m_sourceStatus = messageLabel(sourceBox, "SourceStatus");
    sourceLayout->addWidget(m_sourceStatus);
    sourceLayout->addWidget(m_fromList);
    m_list = named(new QPlainTextEdit(sourceBox), "UrlList");
    m_list->setTabChangesFocus(true);
    // Keeps the list short so the left column fits without scrolling.
    m_list->setMaximumHeight(70);
    sourceLayout->addWidget(m_list);
    m_onlyChanged = named(new QCheckBox(tr("&Only pages changed since their last accepted send"), sourceBox),
                          "OnlyChanged");
    m_onlyChanged->setToolTip(tr("Pages whose date in the sitemap is later than the last send the endpoint "
                                 "accepted for them"));
    m_insist = named(new QCheckBox(tr("Send &again within 10 minutes"), sourceBox), "Insist");
    sourceLayout->addWidget(m_onlyChanged);
    sourceLayout->addWidget(m_insist);
    m_includeNotReady = named(new QCheckBox(tr("Include pages the site check found &not ready"), sourceBox),
                              "IncludeNotReady");
    sourceLayout->addWidget(m_includeNotReady);
    settings->addWidget(sourceBox);

    // Preview, Send, results
    auto* actionRow = new QHBoxLayout;
    m_preview = named(new QPushButton(tr("&Preview"), this), "PreviewButton");
    m_send = named(new QPushButton(tr("&Send"), this), "SendButton");
    m_progress = named(new QProgressBar(this), "Progress");
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->hide(); // until there is work to show
    m_progressText = messageLabel(this, "ProgressText");
    actionRow->addWidget(m_preview);
    actionRow->addWidget(m_send);
    actionRow->addWidget(m_progress, 1);
    settings->addLayout(actionRow);
    settings->addWidget(m_progressText);
    settings->addStretch(1);
    auto* previewLabel = new QLabel(tr("Pre&view of the requests:"), this);
    layout->addWidget(previewLabel);
    m_previewText = named(new QPlainTextEdit(this), "PreviewText");
    previewLabel->setBuddy(m_previewText);
    m_previewText->setReadOnly(true);
    // Read-only, yet the cursor shows where the focus is.
    m_previewText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_previewText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_previewText->setTabChangesFocus(true);
    layout->addWidget(m_previewText, 1);
    auto* resultRow = new QHBoxLayout;
    auto* resultLabel = new QLabel(tr("&Results"), this);
    m_endpointShown = messageLabel(this, "ResultEndpoint");
    resultRow->addWidget(resultLabel);
    resultRow->addWidget(m_endpointShown, 1);
    layout->addLayout(resultRow);
    m_results = named(new QTableWidget(0, 5, this), "ResultTable");
    resultLabel->setBuddy(m_results);
    m_results->setHorizontalHeaderLabels({tr("Host"), tr("Addresses"), tr("Outcome"), tr("Meaning"), tr("Try again")});
    m_results->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_results->verticalHeader()->hide();
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One line a row, the whole meaning in its tooltip: several rows show at once.
    m_results->setWordWrap(false);
    m_results->setTextElideMode(Qt::ElideRight);
    m_results->setTabKeyNavigation(false);
    m_results->setMinimumHeight(m_results->verticalHeader()->defaultSectionSize() * 5);
    layout->addWidget(m_results, 2);
    // These fields drop Alt+letter key presses; see eventFilter.
    for (QWidget* field : std::initializer_list<QWidget*>{m_key, m_keyLocation, m_endpoint, m_sitemap, m_list, m_previewText})
        field->installEventFilter(this);

    connect(m_generate, &QPushButton::clicked, this, &IndexNowWindow::generateNewKey);
    connect(m_saveKeyFile, &QPushButton::clicked, this, &IndexNowWindow::saveKeyFile);
    connect(m_check, &QPushButton::clicked, this, &IndexNowWindow::checkKeyFile);
    connect(m_preview, &QPushButton::clicked, this, &IndexNowWindow::previewRequests);
    connect(m_send, &QPushButton::clicked, this, &IndexNowWindow::sendRequests);
    // Choosing a file also selects the sitemap source; a cancelled dialog returns an empty path
    // and changes nothing.
    connect(m_browseSitemap, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.filter = tr("Sitemaps (*.xml *.xml.gz *.gz *.txt *.rss *.atom);;All files (*)");
        request.folder = startFolder();
        const QString path = m_deps.dialogs.chooseFile(this, request);
        if (!path.isEmpty()) {
            m_sitemap->setText(path);
            m_fromSitemap->setChecked(true);
        }
    });
    // textEdited fires only on user edits, but currentTextChanged also fires from setCurrentText
    // in setSettings; m_loading keeps that call from reporting an edit.
    const auto edited = [this] {
        if (!m_loading)
            emit settingsEdited();
    };
    connect(m_key, &QLineEdit::textEdited, this, [this, edited] {
        // A changed key or location makes the last key-file check stale, so its result is dropped
        // and the status is shown again.
        m_keyFileState.clear();
        showKeyStatus();
        edited();
    });
    connect(m_keyLocation, &QLineEdit::textEdited, this, [this, edited] {
        m_keyFileState.clear();
        showKeyStatus();
        edited();
    });
    connect(m_endpoint, &QComboBox::currentTextChanged, this, edited);
    // Typing a sitemap selects that source and clears the messages from the previous load.
    connect(m_sitemap, &QLineEdit::textEdited, this, [this, edited] {
        m_fromSitemap->setChecked(true);
        m_sourceStatus->clear();
        edited();
    });
    // Choosing a source by keyboard goes on to its field.
    connect(m_fromSitemap, &QRadioButton::clicked, m_sitemap, qOverload<>(&QWidget::setFocus));
    connect(m_fromList, &QRadioButton::clicked, m_list, qOverload<>(&QWidget::setFocus));
    // textChanged also fires on setPlainText, so loading is ignored; emptying the list does not
    // switch the source back.
    connect(m_list, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading && !m_list->toPlainText().isEmpty())
            m_fromList->setChecked(true);
    });
}

// The key is kept as typed, while the location and sitemap are trimmed. The endpoint is stored
// only when it differs from the first default, and setSettings maps an empty one back to that
// default, so the round trip gives the same choice.
orlavo::indexnow::ProjectSettings IndexNowWindow::settings() const
{
    ProjectSettings s;
    s.Key = m_key->text().toStdString();
    s.KeyLocation = m_keyLocation->text().trimmed().toStdString();
    const QString e = endpoint();
    if (e != QString::fromUtf8(defaultEndpoints().front().data()))
        s.Endpoint = e.toStdString();
    s.Sitemap = m_sitemap->text().trimmed().toStdString();
    return s;
}

void IndexNowWindow::setSettings(const ProjectSettings& s)
{
    // Compares before the fields change: reloading the same key and location keeps the last
    // check's result.
    if (text(s.Key) != m_key->text() || text(s.KeyLocation) != m_keyLocation->text())
        m_keyFileState.clear();
    m_loading = true;
    m_key->setText(text(s.Key));
    m_keyLocation->setText(text(s.KeyLocation));
    m_endpoint->setCurrentText(s.Endpoint.empty() ? QString::fromUtf8(defaultEndpoints().front().data()) : text(s.Endpoint));
    m_sitemap->setText(text(s.Sitemap));
    (s.Sitemap.empty() ? m_fromSite : m_fromSitemap)->setChecked(true);
    m_loading = false;
    showKeyStatus();
}

QString IndexNowWindow::endpoint() const { return m_endpoint->currentText().trimmed(); }

// The hints name the checkbox without its '&' mnemonic marker, e.g. "Send &again within 10
// minutes" gives: tick "Send again within 10 minutes" to send it anyway.
net::SendChoice IndexNowWindow::choice() const
{
    const auto tickHint = [](const QCheckBox* box) {
        return tr("tick \"%1\" to send it anyway").arg(box->text().remove(QLatin1Char('&'))).toStdString();
    };
    return {m_key->text().toStdString(), m_keyLocation->text().trimmed().toStdString(), m_insist->isChecked(),
            m_onlyChanged->isChecked(), tickHint(m_insist), m_includeNotReady->isChecked(), tickHint(m_includeNotReady)};
}

// Records which site address the message was written for; changeEvent compares against it to
// notice a site change. An unset siteUrl counts as an empty address.
void IndexNowWindow::showKeyStatus()
{
    const std::string problem = keyProblem(m_key->text().toStdString());
    m_keyStatusSite = m_deps.siteUrl ? m_deps.siteUrl() : QString();
    m_keyStatus->setText(problem.empty() ? tr("Upload the key file (Save key file...) to the site, then press Check.")
                                         : text(problem) + tr(". Press Generate or type a key."));
}

// The question is asked only when a key exists. If generateKey throws, the old key stays and the
// error replaces the status. setText does not fire textEdited, so settingsEdited is emitted here
// instead.
void IndexNowWindow::generateNewKey()
{
    // A key file already on the site holds the old key: ask first.
    if (!m_key->text().isEmpty()
        && !m_deps.dialogs.askYesNo(this, tr("Generate a new key? A key file already on the site holds "
                                            "the current key and would stop matching until it is "
                                            "replaced by the new one.")))
        return;
    try {
        m_key->setText(text(generateKey()));
        m_keyFileState.clear();
    } catch (const std::exception& e) {
        m_keyStatus->setText(text(e.what()) + QLatin1Char('.'));
        return;
    }
    showKeyStatus();
    emit settingsEdited();
}

void IndexNowWindow::saveKeyFile()
{
    // An invalid key is refused before the dialog, so the suggested name "<key>.txt" is always
    // built from a key that passed keyProblem.
    const std::string key = m_key->text().toStdString();
    if (const std::string problem = keyProblem(key); !problem.empty()) {
        m_deps.dialogs.showError(this, text(problem) + QLatin1Char('.'));
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.folder = startFolder();
    request.fileName = QDir(request.folder).filePath(text(key) + QStringLiteral(".txt"));
    request.filter = tr("Key file (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = m_deps.dialogs.chooseFile(this, request);
    if (path.isEmpty())
        return;
    try {
        // The key only: UTF-8 (ASCII), no byte-order mark, no line break.
        replaceFileContent(path.toStdString(), keyFileContent(key));
    } catch (const FileError& e) {
        m_deps.dialogs.showError(this, text(e.what()) + QLatin1Char('.'));
        return;
    }
    // The path can be long, so it gets break points for the wrapped label.
    m_keyStatus->setText(breakable(tr("Saved %1. Upload it to the top folder of the site (or to the key location), then press Check.")
                                       .arg(path)));
}

// Returns the first problem, checking the key before the location; empty when both pass.
QString IndexNowWindow::inputProblem() const
{
    if (const std::string p = keyProblem(m_key->text().toStdString()); !p.empty())
        return text(p) + QLatin1Char('.');
    if (const std::string p = keyLocationProblem(m_keyLocation->text().trimmed().toStdString()); !p.empty())
        return text(p) + QLatin1Char('.');
    return {};
}

// Clears any old send progress, then checks the inputs. With a key location given, that location's
// origin is checked; otherwise the site's address is used. The answer arrives later through
// keyFileChecked, which ends the working state.
void IndexNowWindow::checkKeyFile()
{
    clearSendingStatus();
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        m_keyStatus->setText(problem);
        return;
    }
    const std::string location = m_keyLocation->text().trimmed().toStdString();
    const std::string site = location.empty() ? m_deps.siteUrl().trimmed().toStdString() : location;
    const UrlCheck check = checkUrl(site);
    // Names the cause: an empty address, or the problem checkUrl found in it.
    if (!check.url) {
        m_keyStatus->setText(tr("No site address to check: fill in URL on the Site Info page or the key location (%1).")
                                 .arg(site.empty() ? tr("it is empty") : text(check.problem)));
        return;
    }
    setWorking(true);
    m_keyStatusSite = m_deps.siteUrl();
    m_keyStatus->setText(tr("Checking..."));
    m_service.checkKeyFile(text(keyFileAddress(origin(*check.url), m_key->text().toStdString(), location)),
                           m_key->text().toStdString());
}

// then runs only when a plan was made. The early returns leave the working state as it was, and
// the sitemap path turns it on before loading.
void IndexNowWindow::withPlan(std::function<void(Plan)> then)
{
    const net::SendChoice c = choice();
    if (m_fromSitemap->isChecked()) {
        const QString source = m_sitemap->text().trimmed();
        if (source.isEmpty()) {
            m_sourceStatus->setText(tr("No sitemap: give its address or choose its file."));
            return;
        }
        setWorking(true);
        // A one-shot connection: the shared handle lets the lambda disconnect itself on the first
        // sitemapLoaded. The choice c is copied now, so box changes made during the load do not
        // alter this plan.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(&m_service, &net::IndexNowService::sitemapLoaded, this,
                              [this, c, then, connection](const net::UrlSource&, const QStringList& problems) {
                                  disconnect(*connection);
                                  QString ledgerProblem;
                                  // readForms is copied before the source is moved into plan(),
                                  // which takes it by value.
                                  net::UrlSource source = m_service.takeLoaded();
                                  const QStringList forms = source.readForms;
                                  Plan plan = m_service.plan(std::move(source), c, &ledgerProblem);
                                  QStringList about = forms;
                                  about << problems;
                                  m_sourceStatus->setText(breakable(withLocalTimes(about.join(QLatin1Char('\n')))));
                                  showPlan(plan, ledgerProblem.isEmpty() ? QStringList() : QStringList{ledgerProblem});
                                  then(std::move(plan));
                              });
        m_service.loadSitemap(source);
        return;
    }
    net::UrlSource source;
    // A list source uses the typed addresses; the site source sends just the site's own address.
    if (m_fromList->isChecked())
        source.urls = listedUrls(m_list->toPlainText());
    else if (const QString site = m_deps.siteUrl().trimmed(); !site.isEmpty())
        source.urls.push_back(site.toStdString());
    if (source.urls.empty()) {
        m_sourceStatus->setText(m_fromList->isChecked() ? tr("No addresses: type or paste them, one a line.")
                                                        : tr("No site address: fill in URL on the Site Info page."));
        return;
    }
    QString ledgerProblem;
    Plan plan = m_service.plan(std::move(source), c, &ledgerProblem);
    showPlan(plan, ledgerProblem.isEmpty() ? QStringList() : QStringList{ledgerProblem});
    then(std::move(plan));
}

// Hosts are listed in the order they first appear, which a QMap alone would sort away. Batches for
// a.com(3), b.com(2) and a.com(1) give a.com with 4 addresses first, then b.com with 2.
void IndexNowWindow::showPlan(const Plan& plan, const QStringList& problems)
{
    QStringList lines;
    lines << tr("%1 to send in %2 to %3")
                 .arg(text(counted(plan.urlCount(), "address", "addresses")),
                      text(counted(plan.batches.size(), "request", "requests")), text(shownAddress(endpoint().toStdString())));
    QMap<QString, qsizetype> perHost;
    QStringList hosts;
    for (const Batch& b : plan.batches) {
        const QString host = text(b.host);
        if (!perHost.contains(host))
            hosts << host;
        perHost[host] += static_cast<qsizetype>(b.urls.size());
    }
    for (const QString& host : hosts)
        lines << tr("  %1: %2").arg(host, text(counted(static_cast<std::size_t>(perHost[host]), "address", "addresses")));
    if (!plan.leftOut.empty())
        lines << tr("Left out: %1").arg(plan.leftOut.size());
    for (const LeftOut& l : plan.leftOut)
        lines << tr("  %1 - %2").arg(text(shownAddress(l.url)), shown(l.reason));
    for (const QString& p : problems)
        lines << p;
    m_previewText->setPlainText(lines.join(QLatin1Char('\n')));
}

void IndexNowWindow::previewRequests()
{
    clearSendingStatus();
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        m_previewText->setPlainText(problem);
        return;
    }
    // Ends the working state the sitemap path turned on; for the other sources it was never on,
    // and this call changes nothing visible.
    withPlan([this](const Plan&) { setWorking(false); });
}

// Input problems go to the preview text, while an endpoint problem goes under the buttons after
// the old progress is cleared. The plan is built and shown first, and is sent only if it holds
// batches.
void IndexNowWindow::sendRequests()
{
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        m_previewText->setPlainText(problem);
        return;
    }
    const QString e = endpoint();
    clearSendingStatus();
    if (const std::string problem = endpointProblem(e.toStdString()); !problem.empty()) {
        m_progressText->setText(text(problem) + QLatin1Char('.'));
        return;
    }
    withPlan([this, e](Plan plan) {
        if (plan.batches.empty()) {
            // Picks the message that says why nothing is left: every address held back, or every
            // address left out.
            const bool heldBack = plan.allHeldBack();
            m_progressText->setText(heldBack ? tr("Nothing to send: every address is held back (see the preview).")
                                             : tr("Nothing to send: every address was left out (see the preview)."));
            m_progress->hide();
            setWorking(false);
            return;
        }
        setWorking(true);
        m_sending = true;
        m_cancelled = false;
        // The counters start at zero before send(), because addResultRow counts only while
        // m_sending is set. choice() is read again at this point.
        m_requestsDone = m_received = m_refused = 0;
        m_sendProgress.start(static_cast<int>(plan.batches.size()));
        emit workChanged(tr("%1 to send in %2")
                             .arg(text(counted(plan.urlCount(), "address", "addresses")),
                                  text(counted(plan.batches.size(), "request", "requests"))),
                         true);
        m_endpointShown->setText(tr("sent to %1").arg(text(shownAddress(e.toStdString()))));
        m_service.send(e.toStdString(), std::move(plan), choice());
    });
}

// Does nothing outside a send; m_cancelled picks the "Cancelled" wording when sendFinished
// arrives.
void IndexNowWindow::cancelSend()
{
    if (!m_sending)
        return;
    m_cancelled = true;
    m_service.cancel();
}

// Counts only during a send. Received needs the request to have actually gone out, while Refused
// counts either way. Everything else falls into the remainder shown at the end. A row is added in
// both cases.
void IndexNowWindow::addResultRow(const net::RequestResult& r)
{
    if (m_sending) {
        ++m_requestsDone;
        if (r.sent && r.verdict.outcome == Outcome::Received)
            ++m_received;
        else if (r.verdict.outcome == Outcome::Refused)
            ++m_refused;
        emit workChanged(m_sendProgress.line(m_requestsDone, tr("requests done")), true);
    }
    const int row = m_results->rowCount();
    m_results->insertRow(row);
    QString outcome;
    // These defaults are the Received look; the switch overrides them for the other outcomes.
    QStyle::StandardPixmap icon = QStyle::SP_DialogApplyButton;
    QColor colour(0x1B, 0x7F, 0x2A);
    switch (r.verdict.outcome) {
    case Outcome::Received:
        outcome = tr("received");
        break;
    case Outcome::Refused:
        outcome = tr("refused");
        icon = QStyle::SP_MessageBoxCritical;
        colour = QColor(0xB0, 0x1C, 0x1C);
        break;
    case Outcome::TryLater:
        outcome = tr("try later");
        icon = QStyle::SP_BrowserReload;
        colour = QColor(0x9A, 0x5B, 0x00);
        break;
    }
    // Not sent, status 0 as no answer, or else the status number, e.g. a received request with
    // status 200 reads "received (200)".
    outcome += !r.sent ? tr(" (not sent)") : r.status == 0 ? tr(" (no answer)") : QStringLiteral(" (%1)").arg(r.status);
    // The retry time's count is read as seconds since the epoch in UTC, then shown in local time;
    // with no retry time the cell stays empty.
    const QString again = r.verdict.retryAt
        ? localTime(QDateTime::fromSecsSinceEpoch(r.verdict.retryAt->time_since_epoch().count(), Qt::UTC))
        : QString();
    const QStringList cells{text(r.host), QString::number(r.urlCount), outcome, shown(r.verdict.meaning), again};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // Word wrap is off and long text is elided, so the tooltip holds each cell's full text.
        item->setToolTip(cells[c]);
        if (c == 2) {
            item->setIcon(style()->standardIcon(icon));
            item->setForeground(colour);
        }
        m_results->setItem(row, c, item);
    }
    // Only the host and outcome columns fit their contents; the meaning column stretches, as set
    // in build().
    m_results->resizeColumnToContents(0);
    m_results->resizeColumnToContents(2);
    m_results->scrollToBottom();
}

// Leaves the bar hidden at 0 of 1, so the next work starts from an empty bar.
void IndexNowWindow::clearSendingStatus()
{
    m_progressText->clear();
    m_progress->hide();
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
}

QString IndexNowWindow::startFolder() const
{
    // Falls back to the home folder when no project folder is given or it is empty.
    const QString folder = m_deps.projectFolder ? m_deps.projectFolder() : QString();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

bool IndexNowWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Alt with a letter is a mnemonic or a menu's; never text in a field.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the key press is dropped. Ctrl+Alt combinations pass, since AltGr reports both on
        // some keyboards and types characters with them.
        if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier) && !key->text().isEmpty()
            && key->text().front().isPrint())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void IndexNowWindow::changeEvent(QEvent* event)
{
    // Back from the main window with another site address: the key message
    // was about the old one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_deps.siteUrl
        && m_deps.siteUrl() != m_keyStatusSite && !m_service.busy())
        showKeyStatus();
    QWidget::changeEvent(event);
}

void IndexNowWindow::setListedAddresses(const QStringList& addresses)
{
    // setPlainText fires textChanged, which selects the list when text is present; the explicit
    // setChecked also covers an empty list.
    m_list->setPlainText(addresses.join(QLatin1Char('\n')));
    m_fromList->setChecked(true);
}

void IndexNowWindow::showEvent(QShowEvent* event)
{
    // Messages of an earlier showing may be about another site or key; a
    // send still going on keeps its progress.
    if (!m_service.busy()) {
        showKeyStatus();
        m_sourceStatus->clear();
        clearSendingStatus();
    }
    QWidget::showEvent(event);
}

void IndexNowWindow::setWorking(bool working)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_generate, m_check, m_preview, m_send, m_browseSitemap})
        w->setEnabled(!working);
    // Range 0 to 0 shows a busy bar until the service reports a total. Stopping fills the bar
    // without hiding it; clearSendingStatus hides it later.
    if (working) {
        m_progress->show();
        m_progress->setRange(0, 0);
        m_progressText->clear();
    } else {
        m_progress->setRange(0, 1);
        m_progress->setValue(1);
    }
}

} // namespace orlavo::ui
