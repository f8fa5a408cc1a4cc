// The browser pane on its own, made by its plug-in: what a third-party page
// may not do inside it.
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"

#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

using orlavo::test::LoopbackServer;

namespace {

// Generous: CI machines are small and may be busy; a pass never waits this long.
constexpr int LoadTimeout = 30000;

std::string script(const std::string& body)
{
    return "<!DOCTYPE html><html><head><title>loading</title></head><body><script>" + body
           + "</script></body></html>";
}

// A request for a camera or microphone; a refusal is a NotAllowedError,
// while a granted request on a machine without devices fails otherwise.
std::string mediaRequest(const std::string& constraints)
{
    return "navigator.mediaDevices.getUserMedia(" + constraints + ").then("
           "function () { document.title = 'granted'; },"
           "function (e) { document.title = e.name == 'NotAllowedError' ? 'denied' : e.name; });";
}

} // namespace

class TestWebBrowser : public QObject
{
    Q_OBJECT

private:
    // Loads a path of the server and waits for the page to name its outcome.
    void loadAndExpectTitle(const std::string& path, const QString& title)
    {
        m_pane->navigate("http://" + m_server->host() + path);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->title(), title, LoadTimeout);
    }

    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<QWidget> m_widget;  // WebBrowser1
    orlavo::BrowserPane* m_pane = nullptr;
    QWebEngineView* m_view = nullptr;  // the view inside it

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LoopbackServer>();
        m_server->serve("/popup", script("var w = window.open('/opened');"
                                         "document.title = w ? 'opened' : 'blocked';"));
        m_server->serve("/notify", script("Notification.requestPermission()"
                                          ".then(function (p) { document.title = p; });"));
        // Each page names the outcome of its request in its title.
        m_server->serve("/camera", script(mediaRequest("{video: true}")));
        m_server->serve("/microphone", script(mediaRequest("{audio: true}")));
        m_server->serve("/location",
                        script("navigator.geolocation.getCurrentPosition("
                               "function () { document.title = 'granted'; },"
                               "function (e) { document.title = e.code == e.PERMISSION_DENIED"
                               " ? 'denied' : 'error ' + e.code; });"));
        m_server->serve("/clipboard",
                        script("navigator.clipboard.readText().then("
                               "function () { document.title = 'granted'; },"
                               "function (e) { document.title = e.name == 'NotAllowedError'"
                               " ? 'denied' : e.name; });"));
        m_server->serve("/fetch-local",
                        script("fetch('file:///etc/hostname')"
                               ".then(function () { document.title = 'read'; },"
                               "      function () { document.title = 'refused'; });"));
        m_server->serve("/go-local", script("location.href = 'file:///etc/hostname';"
                                            "setTimeout(function () { document.title = 'stayed'; }, 500);"));
        m_server->serve("/download", "file contents",
                        {{"Content-Disposition", "attachment; filename=\"list.txt\""}});
        const auto made = orlavo::test::createBuiltPane(nullptr);
        m_widget.reset(made.widget);
        m_pane = made.browser;
        m_view = m_widget->findChild<QWebEngineView*>();
        QVERIFY(m_view);
        m_widget->resize(417, 195);
        m_widget->show();
    }

    void cleanupTestCase()
    {
        m_widget.reset();
        m_server.reset();
    }

    // Busy from the call on, until the load is over, whatever the page
    // reports of the load it replaced.
    void busyBelongsToTheLatestNavigation()
    {
        LoopbackServer silent;
        silent.hangAll();
        const std::string hang = "http://" + silent.host() + "/hang";
        m_pane->navigate("http://" + m_server->host() + "/first");
        QVERIFY(m_pane->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);

        // The page reports the end of a load through queued calls. Navigate
        // while the end of the earlier load is still being reported: the
        // report, arriving after the call, must not end the new load, which
        // has not started yet.
        bool navigated = false;
        std::optional<bool> busyAfterLateReport;
        auto onFinished = connect(m_view->page(), &QWebEnginePage::loadFinished, this, [&] {
            if (!navigated) {
                navigated = true;
                m_pane->navigate(hang);
            }
        });
        // Connected after the pane's own handler, so it sees the pane as
        // that report has left it.
        auto onReport = connect(m_view->page(), &QWebEnginePage::loadingChanged, this,
                                [&](const QWebEngineLoadingInfo& info) {
                                    if (navigated && info.url().path() == QLatin1String("/second")
                                        && !busyAfterLateReport)
                                        busyAfterLateReport = m_pane->busy();
                                });
        m_pane->navigate("http://" + m_server->host() + "/second");
        QTRY_VERIFY_WITH_TIMEOUT(busyAfterLateReport.has_value(), LoadTimeout);
        disconnect(onFinished);
        disconnect(onReport);
        QVERIFY(*busyAfterLateReport);
        QVERIFY(m_pane->busy());
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 1u, LoadTimeout);
        QVERIFY(m_pane->busy());

        // Stopped, it goes idle; a new navigation is busy again at once.
        m_pane->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);
        m_pane->navigate(hang);
        QVERIFY(m_pane->busy());
        m_pane->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);
    }

    void keepsNothingOnDisk() { QVERIFY(m_view->page()->profile()->isOffTheRecord()); }

    void opensNoWindows()
    {
        loadAndExpectTitle("/popup", QStringLiteral("blocked"));
        QVERIFY(!m_server->targets().empty());
        for (const std::string& target : m_server->targets())
            QVERIFY(target != "/opened");
    }

    void deniesPermissions_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* path : {"/notify", "/camera", "/microphone", "/location", "/clipboard"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void deniesPermissions()
    {
        QFETCH(QString, path);
        loadAndExpectTitle(path.toStdString(), QStringLiteral("denied"));
    }

    void givesRemotePagesNoLocalFiles()
    {
        loadAndExpectTitle("/fetch-local", QStringLiteral("refused"));
        loadAndExpectTitle("/go-local", QStringLiteral("stayed"));
        QCOMPARE(m_view->url().scheme(), QStringLiteral("http"));
    }

    // A download is cancelled, and the pane is idle again for the run.
    void refusesDownloads()
    {
        bool requested = false;
        auto state = QWebEngineDownloadRequest::DownloadRequested;
        auto seen = connect(m_view->page()->profile(), &QWebEngineProfile::downloadRequested, this,
                            [&](QWebEngineDownloadRequest* request) {
                                requested = true;
                                state = request->state();
                            });
        m_pane->navigate("http://" + m_server->host() + "/download");
        QTRY_VERIFY_WITH_TIMEOUT(requested, LoadTimeout);
        disconnect(seen);
        QCOMPARE(state, QWebEngineDownloadRequest::DownloadCancelled);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);
    }
};

QTEST_MAIN(TestWebBrowser)
#include "test_web_browser.moc"
