// What each engine of a run answered, end to end: the real main window and
// browser pane against loopback servers, with time advanced by hand.
#include "core/run/recorded_run.h"
#include "core/run/report_export.h"
#include "core/run/last_outcomes.h"
#include "core/store/store_opening.h"
#include "core/run/run_history.h"
#include "core/run/run_sequencer.h"
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/pane_setup.h"
#include "tests/e2e/window_fakes.h"
#include "ui/widgets/file_path.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_report.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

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

// The path of an engine's request, as the server sees it.
std::string pathOf(int engine, const orlavo::HostTable& hosts)
{
    orlavo::EngineTable table;
    std::string fullName;
    orlavo::refreshRequests(table, orlavo::Profile{}, fullName, hosts);
    return QUrl(QString::fromStdString(table[engine].submitUrl)).path().toStdString();
}

// One engine's outcome as a short text: "3 answered 200 http://...".
QString summary(const EngineOutcome& e)
{
    return QString::number(e.engineNumber) + QLatin1Char(' ') + QString::fromStdString(e.describe());
}

} // namespace

class TestRunReportE2E : public QObject
{
    Q_OBJECT

private:
    orlavo::store::OpenedStore m_store;

    // With a data folder, the window keeps its history in the database there.
    std::unique_ptr<MainWindow> makeWindow(const orlavo::HostTable& hosts, const QString& dataFolder)
    {
        orlavo::ui::MainWindowDeps deps = orlavo::test::builtWindowDeps(m_dialogs, m_opener, m_ticks, hosts);
        if (!dataFolder.isEmpty()) {
            m_store = orlavo::store::openStore(orlavo::ui::toPath(dataFolder), 0);
            deps.database = m_store.database.get();
        }
        auto form = std::make_unique<MainWindow>(deps);
        form->show();
        // Ticks are driven by hand, with time from the manual counter.
        form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        return form;
    }

    static void tickEngines(MainWindow* form, std::initializer_list<int> engines)
    {
        for (int n : engines)
            QTest::mouseClick(form->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n)), Qt::LeftButton);
    }

    static bool busy(QWidget* form)
    {
        return orlavo::test::browserOf(form->findChild<QWidget*>(QStringLiteral("WebBrowser1")))->busy();
    }

    // One tick once the pane is idle, then the next engine is on its way.
    void tickWhenIdle(MainWindow* form)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!busy(form), LoadTimeout);
        m_ticks.ms += 1000;
        form->onRunTick();
    }

    static const std::vector<EngineOutcome>& outcomes(MainWindow* form)
    {
        return form->runSequencer().outcomes();
    }

    static QStringList summaries(MainWindow* form)
    {
        QStringList list;
        for (const EngineOutcome& e : outcomes(form))
            list << summary(e);
        return list;
    }

    ManualTicks m_ticks;
    NoDialogs m_dialogs;
    NoOpener m_opener;

private slots:
    // 200, 301 to 200, 404, 500, a refused port, a name that never resolves
    // and a server that never answers, in one run; then Resubmit Failed sends
    // exactly the engines that did not answer, and the history has them all.
    void everyEndingThenResubmitFailed()
    {
        LoopbackServer server;
        LoopbackServer silent;
        silent.hangAll();
        orlavo::HostTable hosts = orlavo::test::hostsAt(server.host());
        hosts[7] = "127.0.0.1:" + std::to_string(orlavo::test::refusedPort());
        hosts[9] = "nowhere.invalid";
        hosts[10] = silent.host();
        server.serve(pathOf(2, hosts), "", {{"Location", "/moved-here"}}, 301);
        server.serve("/moved-here", "<html><head><title>Moved &amp; done</title></head></html>");
        server.serve(pathOf(4, hosts), "<html><head><title>Gone</title></head><body>no</body></html>", {}, 404);
        server.serve(pathOf(5, hosts), "<html><head><title>Oops</title></head><body>err</body></html>", {}, 500);

        QTemporaryDir folder;
        auto form = makeWindow(hosts, folder.filePath(QStringLiteral("data")));
        tickEngines(form.get(), {1, 2, 4, 5, 7, 9, 10});
        form->submit();
        for (int i = 0; i < 6; ++i)
            tickWhenIdle(form.get());
        // Engine 10 never answers: left when its 60 s have passed.
        QVERIFY(busy(form.get()));
        m_ticks.ms += 60000;
        form->onRunTick();
        QVERIFY(!form->runSequencer().running());

        QTRY_COMPARE_WITH_TIMEOUT(summaries(form.get()),
                                  QStringList({"1 answered 200", "2 answered 200", "4 HTTP error 404",
                                               "5 HTTP error 500", "7 connection failed: connection refused",
                                               "9 host not found", "10 left after 60 s"}),
                                  LoadTimeout);
        const std::vector<EngineOutcome> run = outcomes(form.get());
        const QString base = QStringLiteral("http://") + QString::fromStdString(server.host());
        QCOMPARE(QString::fromStdString(run[1].finalAddress), base + QStringLiteral("/moved-here"));
        QCOMPARE(QString::fromStdString(run[1].title), QStringLiteral("Moved & done"));
        QVERIFY(QString::fromStdString(run[0].finalAddress).startsWith(base + QString::fromStdString(pathOf(1, hosts))));
        QCOMPARE(run[6].durationMs, std::uint64_t{60000});

        // The history has one line per engine, written as each ended.
        const auto last = orlavo::readLastOutcomes(*m_store.database);
        for (const EngineOutcome& e : run) {
            QVERIFY(last[e.engineNumber]);
            QCOMPARE(last[e.engineNumber]->outcome, e.outcome);
            QCOMPARE(last[e.engineNumber]->finalAddress, e.finalAddress);
        }
        QVERIFY(!last[3]);

        // Resubmit Failed: 4, 5, 7, 9 and 10 again, the ticks as they were.
        auto* resubmit = form->findChild<QAction*>(QStringLiteral("ResubmitFailed1"));
        QVERIFY(resubmit->isEnabled());
        const std::size_t hitsBefore = server.targets().size();
        resubmit->trigger();
        QVERIFY(form->runSequencer().running());
        QVERIFY(!resubmit->isEnabled());
        std::vector<int> engines;
        for (const EngineOutcome& e : outcomes(form.get()))
            engines.push_back(e.engineNumber);
        QCOMPARE(engines, (std::vector<int>{4, 5, 7, 9, 10}));
        for (int n = 1; n <= 32; ++n) {
            const bool ticked = n == 1 || n == 2 || n == 4 || n == 5 || n == 7 || n == 9 || n == 10;
            QCOMPARE(form->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n))->isChecked(), ticked);
            QCOMPARE(form->state().engines[n].selected, ticked);
        }
        for (int i = 0; i < 4; ++i)
            tickWhenIdle(form.get());
        form->stopRun();
        // Only 4 and 5 of the first server's engines were asked again.
        const std::vector<std::string> targets = server.targets();
        QCOMPARE(targets.size(), hitsBefore + 2);
        QVERIFY(targets[hitsBefore].rfind(pathOf(4, hosts), 0) == 0);
        QVERIFY(targets[hitsBefore + 1].rfind(pathOf(5, hosts), 0) == 0);
        QCOMPARE(summaries(form.get()).last(), QStringLiteral("10 stopped"));
        QVERIFY(m_dialogs.errors.isEmpty());

        // One run, one picture: the report keeps the first pass's answers and
        // marks the engines sent again; the history keeps both passes.
        const orlavo::RecordedRun& report = form->findChild<orlavo::ui::RunReport*>()->shownRun();
        const auto rowTexts = [](const orlavo::RecordedRun& run) {
            QStringList rows;
            for (const orlavo::ReportRow& row : run.rows)
                rows << QString::number(row.engine.engineNumber) + QLatin1Char(' ')
                            + QString::fromStdString(orlavo::rowOutcomeText(row));
            return rows;
        };
        const QStringList rows = rowTexts(report);
        QCOMPARE(rows, QStringList({"1 answered 200", "2 answered 200", "4 HTTP error 404 (retried)",
                                    "5 HTTP error 500 (retried)",
                                    "7 connection failed: connection refused (retried)",
                                    "9 host not found (retried)", "10 stopped (retried)"}));
        QCOMPARE(QString::fromStdString(report.rows[2].engine.title), QStringLiteral("Gone"));
        const auto again = orlavo::readRun(*m_store.database, "");
        QVERIFY(again);
        QCOMPARE(rowTexts(*again), rows);
        QCOMPARE(QString::fromStdString(again->rows[4].engine.reason), QStringLiteral("connection refused"));
    }

    // Next skips the engine on screen, Stop ends the one on screen and leaves
    // the rest unreached.
    void nextAndStop()
    {
        LoopbackServer silent;
        silent.hangAll();
        auto form = makeWindow(orlavo::test::hostsAt(silent.host()), QString());
        tickEngines(form.get(), {3, 6, 8});
        form->submit();
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 1u, LoadTimeout);
        m_ticks.ms += 2000;
        form->nextEngine();
        QTRY_COMPARE_WITH_TIMEOUT(silent.targets().size(), 2u, LoadTimeout);
        m_ticks.ms += 3000;
        form->stopRun();
        QCOMPARE(summaries(form.get()),
                 QStringList({"3 skipped with Next", "6 stopped", "8 not reached (run stopped)"}));
        QCOMPARE(outcomes(form.get())[0].durationMs, std::uint64_t{2000});
        QCOMPARE(outcomes(form.get())[1].durationMs, std::uint64_t{3000});
    }

    // A history that cannot be written is said once in the report window, and
    // the run goes on to its end.
    void anUnwritableHistoryIsReportedOnce()
    {
        LoopbackServer server;
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto form = makeWindow(orlavo::test::hostsAt(server.host()),
                               folder.filePath(QStringLiteral("file/data")));
        tickEngines(form.get(), {1, 2});
        form->findChild<QAction*>(QStringLiteral("RunReport1"))->trigger();
        form->submit();
        tickWhenIdle(form.get());
        tickWhenIdle(form.get());
        QVERIFY(!form->runSequencer().running());
        QTRY_COMPARE_WITH_TIMEOUT(summaries(form.get()), QStringList({"1 answered 200", "2 answered 200"}),
                                  LoadTimeout);
        auto* said = form->findChild<QLabel*>(QStringLiteral("HistoryError"));
        QVERIFY(said->isVisible());
        QVERIFY(said->text().startsWith(QStringLiteral("The run history cannot be kept: Unable to write to ")));
        QVERIFY(m_dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(TestRunReportE2E)
#include "test_run_report_e2e.moc"
