// On an X server with OpenGL (Mesa's software renderer through GLX): the
// program draws without OpenGL until the first Submit, which brings the
// shared context; the browser then composites on its GPU path, and the pane
// shows its page's colours where they belong, in the main window's one
// native window. This test links no browser engine (linking it makes the
// shared context at start): the engine's account of its graphics comes from
// a small library loaded once the pane runs.
#include "browser/browser_plugin.h"
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_on_screen.h"
#include "tests/e2e/pane_setup.h"
#include "tests/e2e/window_fakes.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/main_window/main_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

using orlavo::test::shownAt;

namespace {

constexpr int LoadTimeout = 60000;

// The OpenGL drivers mapped in this process: Qt's GLX integration and Mesa's
// libraries, which come only with a first OpenGL context. (The dispatch
// libraries that Qt links, libGLX and libEGL, are there from the start.)
QStringList openGlDriversMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    static const QRegularExpression driver(
        QStringLiteral(R"([^ /]*(glx-integration|egl-integration|_mesa\.so|_dri\.so|gallium)[^ ]*$)"));
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = driver.match(QString::fromUtf8(line));
        if (match.hasMatch() && !found.contains(match.captured()))
            found << match.captured();
    }
    return found;
}

// The list items and table rows of the browser's chrome://gpu page, one a
// line, read through the probe library.
QStringList gpuPageLines()
{
    QLibrary probe(QStringLiteral(ORLAVO_GPU_STATUS_PROBE));
    using Read = QString (*)(int);
    const auto read = reinterpret_cast<Read>(probe.resolve("gpuPageLines"));
    if (!read)
        qFatal("%s", qPrintable(probe.errorString()));
    return read(LoadTimeout).split(u'\n');
}

QStringList linesNaming(const QStringList& lines, const QString& name)
{
    return lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(name) + QLatin1String(": ")));
}

} // namespace

class TestPaneGpu : public QObject
{
    Q_OBJECT

private slots:
    // Without the share context the plug-in makes no pane: it would draw,
    // but never on the GPU path.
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
        QVERIFY(!QOpenGLContext::globalShareContext());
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
        // Shown, yet nothing of OpenGL: the window draws in memory.
        QCOMPARE(openGlDriversMapped(), QStringList());
        QVERIFY(!QOpenGLContext::globalShareContext());
        QCOMPARE(form.windowHandle()->surfaceType(), QSurface::RasterSurface);
        const WId before = form.winId();

        dialogs.yesNoAnswers << true;  // the site address is empty: submit anyway
        orlavo::test::submitFirstEngine(form);
        QCOMPARE(dialogs.errors.join(u'|'), QString());
        const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        QVERIFY(shared && shared->isValid());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(!openGlDriversMapped().isEmpty());
        QWidget* pane = form.findChild<QWidget*>(QStringLiteral("WebBrowser1"));
        QVERIFY(pane);
        QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), 1u, LoadTimeout);

        // The browser composites on its GPU path, Mesa's: its own page says so.
        const QStringList status = gpuPageLines();
        QCOMPARE(linesNaming(status, QStringLiteral("Compositing")).join(u'|'),
                 QStringLiteral("Compositing: Hardware accelerated"));
        const QStringList renderer = linesNaming(status, QStringLiteral("GL_RENDERER"));
        QVERIFY2(renderer.size() == 1 && renderer.first().contains(QLatin1String("llvmpipe")),
                 qPrintable(renderer.join(u'|')));

        QTRY_COMPARE_WITH_TIMEOUT(shownAt(pane, pane->rect().center()), QColor(Qt::blue), LoadTimeout);
        for (const QPoint corner : {QPoint(2, 2), QPoint(pane->width() - 3, 2), QPoint(2, pane->height() - 3),
                                    QPoint(pane->width() - 3, pane->height() - 3)})
            QCOMPARE(shownAt(pane, corner), QColor(Qt::red));
        // The pane brought its own native window: the main window's stays.
        QCOMPARE(form.winId(), before);
        QCOMPARE(form.windowHandle()->surfaceType(), QSurface::RasterSurface);
    }
};

QTEST_MAIN(TestPaneGpu)
#include "test_pane_gpu.moc"
