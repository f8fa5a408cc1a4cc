// On a real X server, with the browser drawing in software: the main window
// keeps its one native window when the browser pane first appears, and the
// pane shows its page in its frame. Like the program, this test links no
// browser engine, so OpenGL comes only with the first Submit.
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_on_screen.h"
#include "tests/e2e/window_fakes.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/main_window/main_window.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

using orlavo::test::shownAt;

namespace {

constexpr int LoadTimeout = 30000;

} // namespace

class TestPaneWindow : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowKeepsItsNativeWindow()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        orlavo::test::LoopbackServer server;
        server.serve("/cgi-bin/newurl",
                     "<html><body style='margin:0;background:#ff0000'></body></html>");
        ScriptedDialogs dialogs;
        orlavo::test::NoOpener opener;
        orlavo::test::ManualTicks ticks(1000);
        orlavo::ui::MainWindow form(
            orlavo::test::builtWindowDeps(dialogs, opener, ticks, orlavo::test::hostsAt(server.host())));
        form.move(0, 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const WId before = form.winId();
        const QWindow* window = form.windowHandle();

        dialogs.yesNoAnswers << true;  // the site address is empty: submit anyway
        orlavo::test::submitFirstEngine(form);
        QVERIFY(dialogs.errors.isEmpty());
        QWidget* pane = form.findChild<QWidget*>(QStringLiteral("WebBrowser1"));
        QVERIFY(pane);
        QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), 1u, LoadTimeout);

        // The page is shown across the pane, inside the same native window.
        QTRY_COMPARE_WITH_TIMEOUT(shownAt(pane, pane->rect().center()), QColor(Qt::red), LoadTimeout);
        QCOMPARE(shownAt(pane, QPoint(2, 2)), QColor(Qt::red));
        QCOMPARE(shownAt(pane, QPoint(pane->width() - 3, pane->height() - 3)), QColor(Qt::red));
        QCOMPARE(form.winId(), before);
        QCOMPARE(form.windowHandle(), window);
    }
};

QTEST_MAIN(TestPaneWindow)
#include "test_pane_window.moc"
