// A run of all 32 engines against a loopback server, with the program's own
// one-second timer and clock. Prints start-up time, the memory of the whole
// process tree (the browser's helper processes included) before the first
// Submit and after the run, and the time from a page finishing to the next
// request reaching the server.
#include "bench/process_memory.h"
#include "core/run/tick_counter.h"
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/window_fakes.h"
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using orlavo::bench::Memory;
using orlavo::bench::treeMemory;

using Clock = std::chrono::steady_clock;

void printMemory(const char* when, const Memory& memory)
{
    std::printf("%-28s %zu processes, RSS %.1f MiB, PSS %.1f MiB\n", when, memory.processes,
                memory.rssKiB / 1024.0, memory.pssKiB / 1024.0);
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = Clock::now();
    QApplication app(argc, argv);

    orlavo::test::LoopbackServer server;
    orlavo::test::NoDialogs dialogs;
    orlavo::test::NoOpener opener;
    orlavo::SteadyTickCounter ticks;
    orlavo::ui::MainWindow form(
        orlavo::test::builtWindowDeps(dialogs, opener, ticks, orlavo::test::hostsAt(server.host())));
    form.show();
    QCoreApplication::processEvents();
    std::printf("start-up to window shown       %.1f ms\n", ms(Clock::now() - started));

    // Let the window settle before measuring.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    printMemory("before the first Submit", treeMemory());

    for (int n = 1; n <= orlavo::EngineCount; ++n)
        form.onEngineTicked(n, true);
    const auto runStart = Clock::now();
    form.submit();

    std::vector<Clock::time_point> finished;
    auto* pane = form.findChild<QWidget*>(QStringLiteral("WebBrowser1"))->findChild<QWebEngineView*>();
    QObject::connect(pane, &QWebEngineView::loadFinished, [&] { finished.push_back(Clock::now()); });
    auto* label = form.findChild<QLabel*>(QStringLiteral("Label18"));
    QElapsedTimer limit;
    limit.start();
    while (label->text() != QLatin1String("none") && limit.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    const auto runEnd = Clock::now();
    // The last page may still be finishing.
    while (finished.size() < orlavo::EngineCount && limit.elapsed() < 305000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);

    const auto hits = server.hits();
    std::printf("run of %zu engines              %.1f s (%zu requests, %zu pages finished)\n",
                hits.size(), ms(runEnd - runStart) / 1000, hits.size(), finished.size());
    printMemory("after a run of 32 engines", treeMemory());

    std::vector<double> gaps;
    for (std::size_t i = 1; i < hits.size() && i - 1 < finished.size(); ++i)
        gaps.push_back(ms(hits[i].at - finished[i - 1]));
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        double sum = 0;
        for (double gap : gaps)
            sum += gap;
        std::printf("page finished -> next request  min %.1f ms, median %.1f ms, mean %.1f ms, "
                    "max %.1f ms (%zu gaps)\n",
                    gaps.front(), gaps[gaps.size() / 2], sum / gaps.size(), gaps.back(),
                    gaps.size());
    }
    return hits.size() == orlavo::EngineCount ? 0 : 1;
}
