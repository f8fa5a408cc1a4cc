#include "browser/web_browser.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include <QTimer>

namespace orlavo::ui {

namespace {

// A page that opens no other windows and never leaves the web for local files.
class GuardedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    bool acceptNavigationRequest(const QUrl& url, NavigationType type,
                                 bool isMainFrame) override
    {
        if (url.isLocalFile())
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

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
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QWebEngineView(parent)
    // Off the record: the program keeps nothing of the engines' pages on disk.
    , m_profile(new QWebEngineProfile(this))
{
    setObjectName(QStringLiteral("WebBrowser1"));

    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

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
    setPage(m_page);
}

WebBrowser::~WebBrowser()
{
    // The page must go before the profile it was made with.
    delete m_page;
}

void WebBrowser::navigate(const std::string& url)
{
    const QUrl address(QString::fromStdString(url));
    // An address that cannot be loaded ends at once; nothing will start.
    m_awaitingLoad = address.isValid() && !address.isEmpty();
    m_reportsAreCurrent = false;
    // Queued the same way as the page's own reports, so it arrives after
    // every report queued before this call and before any queued after it.
    QTimer::singleShot(0, this, [this, navigation = ++m_navigation] {
        if (navigation == m_navigation)
            m_reportsAreCurrent = true;
    });
    m_page->load(address);
}

void WebBrowser::stop()
{
    m_awaitingLoad = false;
    m_page->triggerAction(QWebEnginePage::Stop);
}

bool WebBrowser::busy() const
{
    return m_awaitingLoad || m_page->isLoading();
}

void WebBrowser::loadingChanged(const QWebEngineLoadingInfo&)
{
    // Any report after the marker means the page has taken over: it has
    // started the load (and says so through isLoading) or has ended it.
    if (m_reportsAreCurrent)
        m_awaitingLoad = false;
}

} // namespace orlavo::ui
