#include "browser/web_browser.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace orlavo::ui {

namespace {

// The pane shows web pages and nothing else: no local files, and no address
// of another scheme, which would otherwise go to whatever program the
// desktop has for it.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A page that opens no other windows, never leaves the web and never waits
// for the user: engine pages are third-party content, and a question left
// open would hold the run up while its time limit moves it on.
class GuardedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    bool acceptNavigationRequest(const QUrl& url, NavigationType type,
                                 bool isMainFrame) override
    {
        if (!isWebAddress(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

    void javaScriptAlert(const QUrl&, const QString&) override {}

    // The "leave page?" question of a page that asks before it is left
    // comes here too: the run always leaves. Any other question is declined.
    bool javaScriptConfirm(const QUrl&, const QString& question) override
    {
        return question == leavePageQuestion();
    }

    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }

    // A page's console is its own business; it is not the program's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
    }

private:
    // As the page words it.
    static QString leavePageQuestion()
    {
        return QCoreApplication::translate("QWebEnginePage",
                                           "Are you sure you want to leave this page? "
                                           "Changes that you made may not be saved.");
    }
};

// WebEngine describes its graphics set-up at length when it starts, as
// information; its warnings and errors still come through. Rules given in
// QT_LOGGING_RULES still decide, so the description can be asked for.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void quietStartUpDescription(QLoggingCategory* category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0
        && !qEnvironmentVariable("QT_LOGGING_RULES").contains(QLatin1String("qt.webenginecontext"))) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

void restrictSettings(QWebEngineSettings* settings)
{
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

// Off the record: the program keeps nothing of the engines' pages on disk.
// The first profile starts WebEngine, so the log is made quiet before.
QWebEngineProfile* newProfile(QObject* parent)
{
    static const bool quiet = [] {
        previousFilter = QLoggingCategory::installFilter(quietStartUpDescription);
        return true;
    }();
    Q_UNUSED(quiet);
    return new QWebEngineProfile(parent);
}

// Puts child in parent, covering it.
void fill(QWidget* parent, QWidget* child)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

// Chromium's network error numbers that the run tells apart.
constexpr int ErrNameNotResolved = -105;
constexpr int ErrNameResolutionFailed = -137;

// Plain words for the usual ways a connection fails.
constexpr std::pair<int, const char*> connectionReasons[] = {
    {-100, "connection closed"},    {-101, "connection reset"},
    {-102, "connection refused"},   {-104, "connection failed"},
    {-106, "no network"},           {-109, "address unreachable"},
    {-118, "connection timed out"}, {-324, "empty answer"},
};

// How a finished or failed load ended, in the run's terms.
orlavo::LoadEnding endingOf(const QWebEngineLoadingInfo& info, const QString& title)
{
    using Info = QWebEngineLoadingInfo;
    using Error = orlavo::LoadEnding::Error;
    orlavo::LoadEnding ending;
    ending.finalAddress = info.url().toString(QUrl::FullyEncoded).toStdString();
    const int code = info.errorCode();
    // A server's error page has a title worth keeping too.
    if (info.status() == Info::LoadSucceededStatus || info.errorDomain() == Info::HttpStatusCodeDomain)
        ending.title = title.toStdString();
    if (info.status() == Info::LoadSucceededStatus) {
        // The status of the page shown comes as an "error" code.
        if (info.errorDomain() == Info::HttpStatusCodeDomain)
            ending.httpStatus = code;
        return ending;
    }
    ending.errorText = info.errorString().toStdString();
    for (const auto& [number, words] : connectionReasons) {
        if (number == code)
            ending.errorText = words;
    }
    switch (info.errorDomain()) {
    case Info::HttpStatusCodeDomain:
        ending.httpStatus = code;
        break;
    case Info::DnsErrorDomain:
        ending.error = Error::HostNotFound;
        break;
    case Info::CertificateErrorDomain:
        ending.error = Error::Certificate;
        break;
    case Info::ConnectionErrorDomain:
        ending.error = code == ErrNameNotResolved || code == ErrNameResolutionFailed
                           ? Error::HostNotFound
                           : Error::ConnectionFailed;
        break;
    default:
        ending.error = Error::Other;
        break;
    }
    return ending;
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QWidget(parent)
    , m_profile(newProfile(this))
{
    setObjectName(QStringLiteral("WebBrowser1"));

    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

    m_view = new QWebEngineView;
    m_view->setPage(newPage());
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid()) {
        // No OpenGL here: the view draws into the window like any widget.
        fill(this, m_view);
        return;
    }
    // The view draws through OpenGL, the window around it does not: the view
    // gets a native window of its own, embedded in the pane. A hidden OpenGL
    // widget makes that window a graphics surface from the start, so that
    // it is never replaced under the embedding.
    m_surface = new QWidget(this, Qt::Window);
    (new QOpenGLWidget(m_surface))->hide();
    fill(m_surface, m_view);
    m_surface->winId();
    fill(this, QWidget::createWindowContainer(m_surface->windowHandle(), this));
    m_surface->show();
}

WebBrowser::~WebBrowser()
{
    // The pages (the last one, and any not yet gone) must go before the
    // profile they were made with, the view's own window before the
    // embedding that holds it.
    qDeleteAll(findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly));
    delete m_surface;
}

QWebEnginePage* WebBrowser::newPage()
{
    m_page = new GuardedPage(m_profile, this);
    restrictSettings(m_page->settings());
    connect(m_page, &QWebEnginePage::featurePermissionRequested, m_page,
            [page = m_page](const QUrl& origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature,
                                           QWebEnginePage::PermissionDeniedByUser);
            });
    connect(m_page, &QWebEnginePage::fileSystemAccessRequested, m_page,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(m_page, &QWebEnginePage::registerProtocolHandlerRequested, m_page,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebBrowser::loadingChanged);
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int progress) { emit progressChange(progress, 100); });
    connect(m_page, &QWebEnginePage::loadFinished, this,
            [this] { emit progressChange(-1, 100); });
    return m_page;
}

void WebBrowser::navigate(const std::string& url)
{
    const QUrl address(QString::fromStdString(url));
    // Each request gets a page of its own: whatever the last page is still
    // attempting (scripts, navigations of its own, late reports) goes with it
    // and cannot cancel or be taken for this load.
    QWebEnginePage* previous = m_page;
    m_view->setPage(newPage());
    // It may be reporting right now: it goes once that report is over, and
    // nothing it still says reaches the pane.
    disconnect(previous, nullptr, this, nullptr);
    previous->triggerAction(QWebEnginePage::Stop);
    previous->deleteLater();
    m_loading = false;
    m_requestEnded = false;
    ++m_navigation;
    // An address that cannot be loaded, or that the page refuses, ends at
    // once; nothing will start.
    m_awaitingLoad = address.isValid() && isWebAddress(address);
    if (m_awaitingLoad) {
        m_page->load(address);
        return;
    }
    // Nothing starts, so nothing else will tell how it ended.
    QTimer::singleShot(0, this, [this, navigation = m_navigation, url] {
        if (navigation != m_navigation)
            return;
        orlavo::LoadEnding ending;
        ending.error = orlavo::LoadEnding::Error::Other;
        ending.errorText = "not a valid address";
        ending.finalAddress = url;
        emit loadEnded(ending);
    });
}

void WebBrowser::stop()
{
    m_awaitingLoad = false;
    m_loading = false;
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebBrowser::resizeEvent(QResizeEvent* event)
{
    // The embedding sizes the native window, but the widget in it follows
    // only its own geometry.
    if (m_surface)
        m_surface->resize(size());
    QWidget::resizeEvent(event);
}

bool WebBrowser::busy() const
{
    return m_awaitingLoad || m_loading;
}

void WebBrowser::loadingChanged(const QWebEngineLoadingInfo& info)
{
    // The page delivers its reports later than it changes its loading state,
    // so busy follows the reports: when the pane turns idle, the ending of
    // the load has been told.
    m_awaitingLoad = false;
    const auto status = info.status();
    // A navigation the page starts to an address the pane refuses is the
    // page's own business. It is reported like a load, and one that starts
    // before the request's load has ended takes that load's ending with it:
    // the request has then ended with the page shown, its status untold.
    const bool refused = !isWebAddress(info.url());
    if (status == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (!refused)
            m_loading = true;
        return;
    }
    m_loading = false;
    if (refused) {
        if (!m_requestEnded && isWebAddress(m_page->url())) {
            orlavo::LoadEnding ending;
            ending.finalAddress = m_page->url().toString(QUrl::FullyEncoded).toStdString();
            ending.title = m_page->title().toStdString();
            m_requestEnded = true;
            emit loadEnded(ending);
        }
        return;
    }
    // A stop tells nothing of how a request ended. A failure to connect
    // comes with the browser's own error page; that page loading fine says
    // nothing more.
    if (status == QWebEngineLoadingInfo::LoadStoppedStatus
        || (status == QWebEngineLoadingInfo::LoadSucceededStatus && info.isErrorPage())) {
        return;
    }
    m_requestEnded = true;
    emit loadEnded(endingOf(info, m_page->title()));
}

} // namespace orlavo::ui
