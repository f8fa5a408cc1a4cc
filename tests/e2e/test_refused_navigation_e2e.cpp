// Engine pages that, once loaded, try to leave for an address the pane
// refuses: the real main window and pane against loopback servers, with
// time advanced by hand. The refused attempts are the page's business: the
// engine's outcome is how its request ended, and the next engine's page loads
// and is shown as usual.
#include "core/run/run_sequencer.h"
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"
#include "tests/e2e/window_fakes.h"
#include "ui/main_window/main_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <vector>

using orlavo::EngineOutcome;
using orlavo::Outcome;
using orlavo::test::LoopbackServer;
using orlavo::test::ManualTicks;
using orlavo::test::NoDialogs;
using orlavo::test::NoOpener;
using orlavo::ui::MainWindow;

namespace {

constexpr int LoadTimeout = 30000;

// A page titled "Leaving" that runs the script given once it has loaded, or
// when clicked anywhere.
std::string leavingPage(const std::string& onLoad, const std::string& onClick = {})
{
    return "<!DOCTYPE html><html><head><title>Leaving</title></head><body>"
           "<div onclick=\"document.title = 'clicked'; " + onClick + "\""
           " style=\"position: fixed; left: 0; top: 0; width: 100%; height: 100%\"></div>"
           "<script>addEventListener('load', function () { " + onLoad + " });</script>"
           "</body></html>";
}

const std::string leaveForMail = "location.href = 'mailto:ann@example.com';";
std::string keepLeavingFor(const std::string& target)
{
    return "setInterval(function () { for (var i = 0; i < 20; ++i) location.href = '" + target + "'; }, 1);";
}

// Leaves a second after the click, while the click still counts as the
// user's: such a navigation could cancel a load the pane has started.
const std::string leaveLater = "setTimeout(function () { location.href = 'orlavo-made-up:x'; }, 1000);";

} // namespace

class TestRefusedNavigationE2E : public QObject
{
    Q_OBJECT

private:
    static QWidget* pane(QWidget* form) { return form->findChild<QWidget*>(QStringLiteral("WebBrowser1")); }
    static QWebEngineView* view(QWidget* form) { return pane(form)->findChild<QWebEngineView*>(); }
    static bool busy(QWidget* form) { return orlavo::test::browserOf(pane(form))->busy(); }
    static QString engineShown(QWidget* form)
    {
        return form->findChild<QLabel*>(QStringLiteral("Label18"))->text();
    }

    ManualTicks m_ticks;
    NoDialogs m_dialogs;
    NoOpener m_opener;

private slots:
    void refusedNavigationChangesNothingOfTheRun_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("click");
        QTest::newRow("mailto on load") << QString::fromStdString(leavingPage(leaveForMail)) << false;
        QTest::newRow("mailto in a loop") << QString::fromStdString(leavingPage(keepLeavingFor("mailto:ann@example.com"))) << false;
        QTest::newRow("made-up scheme in a loop once clicked")
            << QString::fromStdString(leavingPage({}, keepLeavingFor("orlavo-made-up:x"))) << true;
        QTest::newRow("made-up scheme a second after a click")
            << QString::fromStdString(leavingPage({}, leaveLater)) << true;
    }

    // Engine 1 serves the leaving page, engine 2 an ordinary one.
    void refusedNavigationChangesNothingOfTheRun()
    {
        QFETCH(QString, page);
        QFETCH(bool, click);
        const bool leavesOnLoad = QTest::currentDataTag() == QLatin1String("mailto on load");
        LoopbackServer leaving;
        LoopbackServer ordinary;
        leaving.serveEverywhere(page.toStdString());
        ordinary.serveEverywhere("<!DOCTYPE html><title>Next engine</title><p>Added.</p>");
        // The next engine's page is on its way while the last page still runs.
        ordinary.answerAfter(std::chrono::milliseconds(2500));
        orlavo::HostTable hosts = orlavo::test::hostsAt(ordinary.host());
        hosts[1] = leaving.host();

        auto form = std::make_unique<MainWindow>(
            orlavo::test::builtWindowDeps(m_dialogs, m_opener, m_ticks, hosts));
        form->show();
        form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        for (const char* name : {"CheckBox1", "CheckBox2"})
            QTest::mouseClick(form->findChild<QCheckBox*>(QString::fromLatin1(name)), Qt::LeftButton);
        form->submit();
        const std::uint64_t sent = m_ticks.ms;

        // Loaded and idle; the page is now trying to leave.
        QTRY_COMPARE_WITH_TIMEOUT(view(form.get())->title(), QStringLiteral("Leaving"), LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!busy(form.get()), LoadTimeout);
        if (click) {
            // The pane takes clicks only on its own page.
            auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->widget(i)->isAncestorOf(pane(form.get())))
                    pages->setCurrentIndex(i);
            }
            // Until the page, now shown, takes the click.
            QTRY_VERIFY_WITH_TIMEOUT(
                (QTest::mouseClick(view(form.get())->focusProxy(), Qt::LeftButton, {}, QPoint(100, 100)),
                 view(form.get())->title() == QStringLiteral("clicked")),
                LoadTimeout);
        }
        // The idle second passes while the page keeps trying; the pane stays idle.
        m_ticks.ms += 1000;
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(10);
            QVERIFY(!busy(form.get()));
        }
        QCOMPARE(engineShown(form.get()), QStringLiteral("Altavista"));
        form->onRunTick();
        QCOMPARE(engineShown(form.get()), QStringLiteral("Lycos"));

        // The next engine's page is the one shown, with the address sent.
        QTRY_COMPARE_WITH_TIMEOUT(view(form.get())->title(), QStringLiteral("Next engine"), LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!busy(form.get()), LoadTimeout);
        const std::vector<EngineOutcome> shown = form->runSequencer().outcomes();
        QCOMPARE(shown.size(), 2u);
        QCOMPARE(view(form.get())->url(), QUrl(QString::fromStdString(shown[1].request)));
        m_ticks.ms += 1000;
        form->onRunTick();
        QCOMPARE(engineShown(form.get()), QStringLiteral("none"));

        const std::vector<EngineOutcome> run = form->runSequencer().outcomes();
        QCOMPARE(leaving.targets().size(), 1u);
        QCOMPARE(ordinary.targets().size(), 1u);
        // A page that leaves from its load event starts leaving before the
        // browser has told how the load ended; the browser then tells only of
        // the refused navigation, and the status of the page shown is untold.
        QVERIFY(run[0].answered());
        if (!leavesOnLoad)
            QCOMPARE(run[0].httpStatus, 200);
        QCOMPARE(QString::fromStdString(run[1].describe()), QStringLiteral("answered 200"));
        for (const EngineOutcome& engine : run) {
            QCOMPARE(QUrl(QString::fromStdString(engine.finalAddress)),
                     QUrl(QString::fromStdString(engine.request)));
        }
        QCOMPARE(QString::fromStdString(run[0].title), QStringLiteral("Leaving"));
        QCOMPARE(QString::fromStdString(run[1].title), QStringLiteral("Next engine"));
        // Each ended when its page had loaded, before the idle second.
        QCOMPARE(run[0].startMs, std::optional<std::uint64_t>(sent));
        QCOMPARE(run[0].durationMs, std::uint64_t{0});
        QCOMPARE(run[1].durationMs, std::uint64_t{0});
        QVERIFY(m_dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(TestRefusedNavigationE2E)
#include "test_refused_navigation_e2e.moc"
