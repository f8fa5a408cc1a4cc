// On a real X server with OpenGL (Mesa's software renderer through GLX): the
// program starts without any OpenGL, the first Submit brings the shared
// context, the browser composites on its GPU path, and the pane shows its
// page's colours where they belong, in the main window's one native window.
#include "browser/browser_plugin.h"
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"
#include "tests/e2e/window_fakes.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/main_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

namespace {

constexpr int LoadTimeout = 60000;

QColor shownAt(QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1);
    return shot.toImage().pixelColor(0, 0);
}

// The text of the browser's own page on its graphics, custom elements included.
QString gpuPageText(QWebEnginePage& page)
{
    QString text;
    page.runJavaScript(QStringLiteral(
                           "(function () {"
                           "  function all(node) {"
                           "    var t = node.textContent || '';"
                           "    node.querySelectorAll('*').forEach(function (e) {"
                           "      if (e.shadowRoot) t += ' ' + all(e.shadowRoot); });"
                           "    return t; }"
                           "  return all(document); })()"),
                       [&text](const QVariant& result) { text = result.toString(); });
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
    return text;
}

} // namespace

class TestPaneGpu : public QObject
{
    Q_OBJECT

private slots:
    // Loaded without the share context, the plug-in makes no pane: it would
    // draw, but never on the GPU path.
    void pluginRefusesWithoutTheShareContext()
    {
        QVERIFY(!QOpenGLContext::globalShareContext());
        QString error;
        orlavo::ui::BrowserPanePlugin* plugin =
            orlavo::ui::loadBrowserPanePlugin(orlavo::test::builtPaneSetup(), error);
        QVERIFY2(plugin, qPrintable(error));
        QWidget frame;
        const orlavo::ui::BrowserPanePlugin::Pane made = plugin->createPane(&frame);
        QVERIFY(!made.widget && !made.browser);
        QVERIFY(made.problem.startsWith(QStringLiteral("The web-browser pane could not be created")));
        QVERIFY(frame.children().isEmpty());
    }

    void paneDrawsOnTheGpuPath()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        orlavo::test::LoopbackServer server;
        // Red all over, a blue square in the middle.
        server.serve("/cgi-bin/newurl",
                     "<html><body style='margin:0;background:#ff0000'>"
                     "<div style='position:fixed;left:50%;top:50%;width:40px;height:40px;"
                     "margin:-20px 0 0 -20px;background:#0000ff'></div></body></html>");
        ScriptedDialogs dialogs;
        orlavo::test::NoOpener opener;
        orlavo::test::ManualTicks ticks(1000);
        orlavo::ui::MainWindow form(
            orlavo::test::builtWindowDeps(dialogs, opener, ticks, orlavo::test::hostsAt(server.host())));
        form.move(0, 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Nothing of OpenGL until the first Submit: the window draws in memory.
        QVERIFY(!QOpenGLContext::globalShareContext());
        QCOMPARE(form.windowHandle()->surfaceType(), QSurface::RasterSurface);
        const WId before = form.winId();

        form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
        form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        QCOMPARE(dialogs.errors, QStringList());
        const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        QVERIFY(shared && shared->isValid());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QWidget* pane = form.findChild<QWidget*>(QStringLiteral("WebBrowser1"));
        QVERIFY(pane);
        QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), 1u, LoadTimeout);

        // The browser composites on its GPU path: its own page says so.
        QWebEnginePage gpu;
        gpu.load(QUrl(QStringLiteral("chrome://gpu")));
        QString status;
        QTRY_VERIFY_WITH_TIMEOUT((status = gpuPageText(gpu)).contains(QStringLiteral("Compositing")),
                                 LoadTimeout);
        QVERIFY2(status.contains(QStringLiteral("Compositing: Hardware accelerated")), qPrintable(status));

        QTRY_COMPARE_WITH_TIMEOUT(shownAt(pane, pane->rect().center()), QColor(Qt::blue), LoadTimeout);
        for (const QPoint corner : {QPoint(2, 2), QPoint(pane->width() - 3, 2), QPoint(2, pane->height() - 3),
                                    QPoint(pane->width() - 3, pane->height() - 3)})
            QCOMPARE(shownAt(pane, corner), QColor(Qt::red));
        QCOMPARE(form.winId(), before);
    }
};

QTEST_MAIN(TestPaneGpu)
#include "test_pane_gpu.moc"
