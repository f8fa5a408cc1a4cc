// The browser pane on its own, made by its plug-in: what a third-party page
// may not do inside it.
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"

#include <QDesktopServices>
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
// while a granted request on a machine without devices fails otherwise. A
// page of its own, on a machine without devices, is not even asked: the
// browser answers NotFoundError before any question reaches the pane.
std::string mediaRequest(const std::string& constraints)
{
    return "navigator.mediaDevices.getUserMedia(" + constraints + ").then("
           "function () { document.title = 'granted'; },"
           "function (e) { document.title = e.name == 'NotAllowedError' ? 'denied' : e.name; });";
}

// Every message the program logs, with its category and type, and every
// address handed to the desktop's openers.
struct Logged
{
    QtMsgType type;
    QString category;
    QString text;
};
QList<Logged> logged;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    logged.append({type, QString::fromLatin1(context.category), text});
    previousHandler(type, context, text);
}

// Other scheme targets a page may try to reach: a made-up one, which the
// desktop would hand to whatever program claims it, and two well-known ones.
constexpr const char* OtherSchemes[] = {"orlavo-test-scheme", "mailto", "javascript"};

std::string otherSchemeTarget(const std::string& scheme)
{
    if (scheme == "mailto")
        return "mailto:someone@example.invalid";
    if (scheme == "javascript")
        return "javascript:void(0)";
    return scheme + ":whatever";
}

} // namespace

// Stands in for the desktop's opener of the schemes a page must not reach.
class RecordingOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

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

    // Clicks in the page until it says so: a new page takes input only
    // once it has been drawn.
    void clickUntilClicked()
    {
        QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(m_view->focusProxy(), Qt::LeftButton, {}, QPoint(100, 100)),
                                  m_view->title() == QLatin1String("clicked")),
                                 LoadTimeout);
    }

    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<QWidget> m_widget;  // pane
    orlavo::BrowserPane* m_pane = nullptr;
    QWebEngineView* m_view = nullptr;  // the view inside it
    RecordingOpener m_opener;

private slots:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(recordMessage);
        for (const char* scheme : OtherSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opener, "open");
        m_server = std::make_unique<LoopbackServer>();
        for (const char* schemeName : OtherSchemes) {
            const std::string scheme = schemeName;
            const std::string target = otherSchemeTarget(scheme);
            m_server->serve("/go-" + scheme,
                            script("location.href = '" + target + "';"
                                   "setTimeout(function () { document.title = 'stayed'; }, 500);"));
            m_server->serve("/frame-" + scheme,
                            "<!DOCTYPE html><title>loading</title><iframe src=\"" + target
                                + "\"></iframe><script>setTimeout(function () {"
                                  " document.title = 'stayed'; }, 500);</script>");
            m_server->serve("/link-" + scheme,
                            "<!DOCTYPE html><title>ready</title><a href=\"" + target
                                + "\" onclick=\"document.title = 'clicked'\" style=\"display: block;"
                                  " position: fixed; left: 0; top: 0; width: 100%; height: 100%\">"
                                  "link</a>");
        }
        m_server->serve("/dialogs", script("var n = 0;"
                                           "for (var i = 0; i < 1000; ++i) { alert(i); ++n; }"
                                           "var c = confirm('sure?');"
                                           "var p = prompt('name?', 'x');"
                                           "document.title = n + ' ' + c + ' ' + p;"));
        m_server->serve("/alert-loop", script("setInterval(function () { alert('again'); }, 0);"
                                              "document.title = 'looping';"));
        m_server->serve("/ask-to-stay",
                        "<!DOCTYPE html><title>guarded</title>"
                        "<div onclick=\"document.title = 'clicked'\" style=\"position: fixed;"
                        " left: 0; top: 0; width: 100%; height: 100%\"></div>"
                        "<script>window.onbeforeunload = function (e) {"
                        " e.preventDefault(); e.returnValue = 'stay'; return 'stay'; };</script>");
        m_server->serve("/next", script("document.title = 'next';"));
        m_server->serve("/console", script("console.log('console-marker');"
                                           "console.error('console-marker');"
                                           "document.title = 'logged';"));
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
        for (const char* scheme : OtherSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        qInstallMessageHandler(previousHandler);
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
        m_pane->navigate("http://" + m_server->host() + "/second");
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
        m_pane->navigate("http://" + m_server->host() + path.toStdString());
        QTRY_VERIFY_WITH_TIMEOUT(m_view->title() == QLatin1String("denied")
                                     || m_view->title() == QLatin1String("NotFoundError"),
                                 LoadTimeout);
        if (m_view->title() == QLatin1String("NotFoundError")) {
            QVERIFY(path == QLatin1String("/camera") || path == QLatin1String("/microphone"));
        }
    }

    void givesRemotePagesNoLocalFiles()
    {
        loadAndExpectTitle("/fetch-local", QStringLiteral("refused"));
        loadAndExpectTitle("/go-local", QStringLiteral("stayed"));
        QCOMPARE(m_view->url().scheme(), QStringLiteral("http"));
    }

    // Only web pages load in the pane; nothing is handed to the desktop,
    // whether a page goes there by itself, in a frame, by a click, or the
    // pane is sent there.
    void refusesOtherSchemes_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("how");
        for (const char* scheme : OtherSchemes) {
            for (const char* how : {"script", "frame", "click", "navigate"})
                QTest::addRow("%s by %s", scheme, how) << QString::fromLatin1(scheme)
                                                       << QString::fromLatin1(how);
        }
    }

    void refusesOtherSchemes()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, how);
        m_opener.opened.clear();
        const std::string name = scheme.toStdString();
        if (how == QLatin1String("script")) {
            loadAndExpectTitle("/go-" + name, QStringLiteral("stayed"));
        } else if (how == QLatin1String("frame")) {
            loadAndExpectTitle("/frame-" + name, QStringLiteral("stayed"));
        } else if (how == QLatin1String("click")) {
            loadAndExpectTitle("/link-" + name, QStringLiteral("ready"));
            QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);
            clickUntilClicked();
            QTest::qWait(500); // where a navigation would have started by now
        } else {
            loadAndExpectTitle("/next", QStringLiteral("next"));
            // The title can come before the load has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);
            m_pane->navigate(otherSchemeTarget(name));
            QVERIFY(!m_pane->busy());
            QTest::qWait(500);
            // The request replaced the last page and loaded nothing.
            QCOMPARE(m_view->url(), QUrl());
            QCOMPARE(m_opener.opened, QList<QUrl>{});
            return;
        }
        QCOMPARE(m_view->url().scheme(), QStringLiteral("http"));
        QCOMPARE(m_opener.opened, QList<QUrl>{});
    }

    // A failed load still shows the pane's own error page.
    void showsItsOwnErrorPages()
    {
        m_pane->navigate("http://127.0.0.1:" + std::to_string(orlavo::test::refusedPort()) + "/");
        QTRY_VERIFY_WITH_TIMEOUT(!m_pane->busy(), LoadTimeout);
        QString text;
        m_view->page()->toPlainText([&](const QString& shown) { text = shown; });
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), LoadTimeout);
        QVERIFY2(text.contains(QLatin1String("127.0.0.1")), qPrintable(text));
    }

    // Alerts, questions and prompts are answered at once, unseen: a page
    // that keeps raising them neither stops its own script nor the next load.
    void answersPageDialogsAtOnce()
    {
        loadAndExpectTitle("/dialogs", QStringLiteral("1000 false null"));
        loadAndExpectTitle("/alert-loop", QStringLiteral("looping"));
        loadAndExpectTitle("/next", QStringLiteral("next"));
    }

    // A page that asks to be kept, once the user has clicked in it, is left
    // all the same when the run moves on.
    void leavesPagesThatAskToStay()
    {
        loadAndExpectTitle("/ask-to-stay", QStringLiteral("guarded"));
        clickUntilClicked();
        loadAndExpectTitle("/next", QStringLiteral("next"));
    }

    // Engine pages' console messages and WebEngine's description of its
    // graphics set-up are not the program's output.
    void printsNeitherPageConsolesNorTheStartUpDescription()
    {
        loadAndExpectTitle("/console", QStringLiteral("logged"));
        QTest::qWait(200); // console messages come apart from the title
        for (const Logged& message : logged) {
            QVERIFY2(!message.text.contains(QLatin1String("console-marker")), qPrintable(message.text));
            QVERIFY2(message.category != QLatin1String("qt.webenginecontext")
                         || message.type == QtWarningMsg || message.type == QtCriticalMsg,
                     qPrintable(message.text));
        }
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
