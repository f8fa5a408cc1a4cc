// The Submit Now! run end to end: the real main window and browser pane, the
// pane loaded from its plug-in as the program loads it, against a loopback
// server, with time advanced through the tick counter.
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"
#include "tests/e2e/window_fakes.h"
#include "ui/widgets/field_text.h"
#include "ui/main_window/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <vector>

using orlavo::test::LoopbackServer;
using orlavo::test::ManualTicks;
using orlavo::test::NoDialogs;
using orlavo::test::NoOpener;
using orlavo::ui::MainWindow;
using orlavo::ui::setFieldText;

namespace {

// Generous: CI machines are small and may be busy; a pass never waits this long.
constexpr int LoadTimeout = 30000;

QStringList toList(const std::vector<std::string>& targets)
{
    QStringList list;
    for (const std::string& target : targets)
        list << QString::fromStdString(target);
    return list;
}

} // namespace

class TestRunE2E : public QObject
{
    Q_OBJECT

private:
    // A window whose engines all point at the given host, except those
    // given their own.
    std::unique_ptr<MainWindow> makeWindow(const std::string& host,
                                       std::vector<std::pair<int, std::string>> own = {})
    {
        orlavo::HostTable hosts = orlavo::test::hostsAt(host);
        for (const auto& [engine, other] : own)
            hosts[engine] = other;
        auto form = std::make_unique<MainWindow>(
            orlavo::test::builtWindowDeps(m_dialogs, m_opener, m_ticks, hosts));
        form->show();
        return form;
    }

    template <typename T>
    static T* child(QWidget* form, const char* name)
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    static void tick(QWidget* form, const char* name)
    {
        QTest::mouseClick(child<QCheckBox>(form, name), Qt::LeftButton);
    }

    static void click(QWidget* form, const char* name)
    {
        QTest::mouseClick(child<QToolButton>(form, name), Qt::LeftButton);
    }

    static QString text(QWidget* form, const char* name)
    {
        return child<QLabel>(form, name)->text();
    }

    // Submit, Stop, Next as enabled.
    static QString buttons(QWidget* form)
    {
        QString state;
        for (const char* name : {"SpeedButton1", "SpeedButton5", "SpeedButton2"})
            state += child<QToolButton>(form, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return state + QLatin1Char(' ') + text(form, "Label18");
    }

    static QString clock(QWidget* form)
    {
        return text(form, "Label37") + QLatin1Char('|') + text(form, "Label36") + QLatin1Char('|')
               + text(form, "Label33");
    }

    // Ticks are driven by hand, with time from the manual counter.
    static void holdTimer(QWidget* form) { child<QTimer>(form, "Timer1")->stop(); }

    static QWidget* pane(QWidget* form) { return form->findChild<QWidget*>("WebBrowser1"); }

    static bool busy(QWidget* form) { return orlavo::test::browserOf(pane(form))->busy(); }

    static QString pageTitle(QWidget* form) { return pane(form)->findChild<QWebEngineView*>()->title(); }

    static void waitIdle(QWidget* form)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!busy(form), LoadTimeout);
    }

    ManualTicks m_ticks;
    NoDialogs m_dialogs;
    NoOpener m_opener;

private slots:
    // engines 3, 7 and 29, ticked in another order, reach the server in engine
    // order with their exact requests, paced by the window's own timer.
    void runsTickedEnginesInEngineOrder()
    {
        LoopbackServer server;
        auto form = makeWindow(server.host());
        QTimer* timer = child<QTimer>(form.get(), "Timer1");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(buttons(form.get()), QStringLiteral("100 none"));
        QCOMPARE(clock(form.get()), QStringLiteral("00|: 00|: 00 "));
        QCOMPARE(text(form.get(), "Label44"), QStringLiteral("0 %"));
        // The pane is made when a run first needs it.
        QVERIFY(!pane(form.get()));

        setFieldText(child<QWidget>(form.get(), "URL"), QStringLiteral("http://www.example.com/a b?x=1&y=2"));
        setFieldText(child<QWidget>(form.get(), "Email"), QStringLiteral("ann+lee@example.com"));
        setFieldText(child<QWidget>(form.get(), "Title"), QStringLiteral("Ann's Caf\u00e9 #1"));
        setFieldText(child<QWidget>(form.get(), "Description"), QStringLiteral("Line one\nLine two"));
        setFieldText(child<QWidget>(form.get(), "Country_ID"), QStringLiteral("US"));
        setFieldText(child<QWidget>(form.get(), "Excite_Lang"), QStringLiteral("English"));
        setFieldText(child<QWidget>(form.get(), "Excite_Cat"), QStringLiteral("Arts & Humanities"));
        tick(form.get(), "CheckBox29");
        tick(form.get(), "CheckBox3");
        tick(form.get(), "CheckBox7");

        click(form.get(), "SpeedButton1");
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Excite"));
        QVERIFY(pane(form.get()));
        QCOMPARE(pane(form.get())->parentWidget()->geometry(), QRect(8, 14, 417, 195));
        QTRY_COMPARE(pane(form.get())->size(), QSize(417, 195));

        QTRY_COMPARE_WITH_TIMEOUT(buttons(form.get()), QStringLiteral("100 none"), LoadTimeout);
        const QString url = QStringLiteral("http%3A%2F%2Fwww.example.com%2Fa%20b%3Fx%3D1%26y%3D2");
        const QString email = QStringLiteral("ann%2Blee%40example.com");
        QCOMPARE(toList(server.targets()),
                 QStringList({
                     QStringLiteral("/cgi/add_url_new.cgi?Service=excite&url=") + url
                         + QStringLiteral("&email=") + email
                         + QStringLiteral("&language=English&country=US"
                                          "&channel=Arts%20%26%20Humanities&look=excite"),
                     QStringLiteral("//cgi-bin/addurl.cgi?Email=") + email + QStringLiteral("&URL=") + url,
                     QStringLiteral("/system/msnaddpublicbeta.cfm?delete=0&localetag=en-us&url=") + url
                         + QStringLiteral("&category=&email=") + email
                         + QStringLiteral("&title=Ann%27s%20Caf%C3%A9%20%231"
                                          "&description=Line%20one%0D%0ALine%20two"),
                 }));
        QTRY_COMPARE_WITH_TIMEOUT(text(form.get(), "Label44"), QStringLiteral("100 %"), LoadTimeout);
        QCOMPARE(child<QProgressBar>(form.get(), "ProgressBar1")->value(), 100);
        // The counter stood still: the whole run reads no time at all.
        QCOMPARE(clock(form.get()), QStringLiteral("00|: 00|: 00"));
        QVERIFY(m_dialogs.errors.isEmpty());
    }

    // One engine: the run ends at the first tick after its page finished.
    void singleEngineEndsAtTheFirstTickAfterItsPage()
    {
        LoopbackServer server;
        auto form = makeWindow(server.host());
        holdTimer(form.get());
        tick(form.get(), "CheckBox1");
        click(form.get(), "SpeedButton1");
        // Busy from the moment of Submit, before the load has begun.
        QVERIFY(busy(form.get()));
        QCOMPARE(buttons(form.get()), QStringLiteral("010 Altavista"));
        waitIdle(form.get());
        QCOMPARE(buttons(form.get()), QStringLiteral("010 Altavista"));
        form->onRunTick();
        QCOMPARE(buttons(form.get()), QStringLiteral("100 none"));
        QCOMPARE(server.targets().size(), 1u);
    }

    // A server that never answers is left after 60 seconds; the clock shows
    // the time since the first tick of the run.
    void neverAnsweringEngineIsLeftAfterTheLimit()
    {
        LoopbackServer server;
        LoopbackServer silent;
        silent.hangAll();
        auto form = makeWindow(server.host(), {{2, silent.host()}});
        holdTimer(form.get());
        tick(form.get(), "CheckBox2");
        tick(form.get(), "CheckBox4");
        click(form.get(), "SpeedButton1");
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 1u, LoadTimeout);

        form->onRunTick();
        QCOMPARE(clock(form.get()), QStringLiteral("00|: 00|: 00"));
        m_ticks.ms += 59999;
        form->onRunTick();
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Lycos"));
        QCOMPARE(clock(form.get()), QStringLiteral("00|: 00|: 59"));
        m_ticks.ms += 1;
        form->onRunTick();
        QCOMPARE(clock(form.get()), QStringLiteral("00|: 01|: 00"));
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Google"));
        QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), 1u, LoadTimeout);
        QVERIFY(server.targets().front().starts_with("/addurl?q="));

        waitIdle(form.get());
        m_ticks.ms += 1000;
        form->onRunTick();
        QCOMPARE(buttons(form.get()), QStringLiteral("100 none"));
        QCOMPARE(clock(form.get()), QStringLiteral("00|: 01|: 01"));
    }

    // A refused connection and an HTTP error each show an error page, and
    // the run moves on at the next tick.
    void failedRequestsMoveOn()
    {
        LoopbackServer server;
        server.serve("/cgi/add_url_new.cgi",
                     "<html><head><title>Internal error</title></head><body>500</body></html>", {}, 500);
        auto form = makeWindow(server.host(),
                               {{5, "127.0.0.1:" + std::to_string(orlavo::test::refusedPort())}});
        holdTimer(form.get());
        for (const char* name : {"CheckBox5", "CheckBox6", "CheckBox8"})
            tick(form.get(), name);
        click(form.get(), "SpeedButton1");
        QCOMPARE(buttons(form.get()), QStringLiteral("011 HotBot"));
        waitIdle(form.get());
        form->onRunTick();
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Magellan"));
        QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), 1u, LoadTimeout);
        QVERIFY(server.targets().front().starts_with("/cgi/add_url_new.cgi?Service=magellan&"));
        waitIdle(form.get());
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(form.get()), QStringLiteral("Internal error"), LoadTimeout);
        form->onRunTick();
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Jayde Online"));
        QTRY_COMPARE_WITH_TIMEOUT(server.targets().size(), 2u, LoadTimeout);
        QVERIFY(server.targets().back().starts_with("/cgi-bin/addurl.cgi?name="));
        QVERIFY(m_dialogs.errors.isEmpty());
    }

    // Next stops the pane and loads the next engine at once; Stop ends the run
    // and a new Submit starts again from the first ticked engine.
    void nextAndStop()
    {
        LoopbackServer silent;
        silent.hangAll();
        auto form = makeWindow(silent.host());
        holdTimer(form.get());
        for (const char* name : {"CheckBox10", "CheckBox12", "CheckBox14"})
            tick(form.get(), name);
        click(form.get(), "SpeedButton1");
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 1u, LoadTimeout);
        click(form.get(), "SpeedButton2");
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Super Snooper"));
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 2u, LoadTimeout);
        QVERIFY(silent.targets().back().starts_with("/AddURL.dll?URL="));
        QVERIFY(busy(form.get()));

        click(form.get(), "SpeedButton5");
        QCOMPARE(buttons(form.get()), QStringLiteral("100 none"));
        waitIdle(form.get());
        form->onRunTick();
        QCOMPARE(silent.targets().size(), 2u);

        click(form.get(), "SpeedButton1");
        QCOMPARE(buttons(form.get()), QStringLiteral("011 Aeiwi"));
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 3u, LoadTimeout);
        QVERIFY(silent.targets().back().starts_with("/cgi-bin/submit?url="));
    }
};

QTEST_MAIN(TestRunE2E)
#include "test_run_e2e.moc"
