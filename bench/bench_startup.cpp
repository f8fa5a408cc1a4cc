// Start-up of the main window: from process start until the window is shown and
// painted, and the process's peak memory then. Each iteration starts a fresh
// process (this program, in child mode) and compares the real main window with
// a bare window holding five empty tab pages.
//
//   bench_startup                  runs both benchmarks
//   bench_startup --child orlavo   one start-up of the main window (internal)
//   bench_startup --child bare     one start-up of the bare window (internal)
#include "core/tick_counter.h"
#include "ui/about_window.h"
#include "ui/address_opener.h"
#include "ui/control_factory.h"
#include "ui/country_id_window.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class NoOpener : public orlavo::ui::AddressOpener
{
public:
    void open(const QString&, Failed) override {}
};

// Reports the peak memory once the watched window has been painted, then ends
// the process at once, so that tearing down is not measured.
class PaintWatcher : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                const long cpuMicros = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L
                    + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
                std::printf("%ld %ld\n", usage.ru_maxrss, cpuMicros);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int runChild(int argc, char** argv, bool bare)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PaintWatcher watcher;

    if (bare) {
        QMainWindow window;
        auto* pages = new QTabWidget;
        for (const char* caption : {"Contact Info", "Site Info", "Search Engine", "Submit Now!",
                                    "Special Offers!"})
            pages->addTab(new QWidget, QString::fromLatin1(caption));
        pages->setFixedSize(471, 354);
        window.setCentralWidget(pages);
        window.installEventFilter(&watcher);
        window.show();
        return app.exec();
    }

    QApplication::setFont(orlavo::ui::windowFont());
    orlavo::ui::QtDialogs dialogs;
    NoOpener opener;
    orlavo::SteadyTickCounter ticks;
    orlavo::ui::TForm1 form1({.dialogs = dialogs, .opener = opener, .ticks = ticks});
    orlavo::ui::TForm2 form2(&form1);
    orlavo::ui::TForm3 form3(&form1, opener, dialogs);
    form1.setSecondaryWindows(&form2, &form3);
    form1.installEventFilter(&watcher);
    form1.centreOnScreen();
    form1.show();
    return app.exec();
}

// What one start-up of a child took.
struct StartUp
{
    double seconds = 0;  // wall time from spawning it until it reported
    double cpuSeconds = 0;  // its own processor time until then
    long peakKiB = 0;
};

// Starts one child and waits for its report.
bool startOnce(const char* kind, StartUp& result)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);

    std::string self = "/proc/self/exe";
    char* args[] = {self.data(), const_cast<char*>("--child"), const_cast<char*>(kind), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }

    char line[64] = {};
    std::size_t used = 0;
    while (used + 1 < sizeof line) {
        const ssize_t got = read(fds[0], line + used, sizeof line - 1 - used);
        if (got <= 0 || std::memchr(line + used, '\n', static_cast<std::size_t>(got)))
            break;
        used += static_cast<std::size_t>(got);
    }
    const auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    char* rest = nullptr;
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.peakKiB = std::strtol(line, &rest, 10);
    result.cpuSeconds = static_cast<double>(std::strtol(rest, nullptr, 10)) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.peakKiB > 0;
}

// Alternates the two windows within each iteration, so that both see the same
// machine load; the iteration time is the main window's. The processor time
// of each child is reported too: it varies far less with the load of others.
void BM_StartUp(benchmark::State& state)
{
    StartUp bare, main;
    for (auto _ : state) {
        StartUp one;
        if (!startOnce("bare", one)) {
            state.SkipWithError("the bare window's process did not report");
            break;
        }
        bare.seconds += one.seconds;
        bare.cpuSeconds += one.cpuSeconds;
        bare.peakKiB += one.peakKiB;
        if (!startOnce("orlavo", one)) {
            state.SkipWithError("the main window's process did not report");
            break;
        }
        main.seconds += one.seconds;
        main.cpuSeconds += one.cpuSeconds;
        main.peakKiB += one.peakKiB;
        state.SetIterationTime(one.seconds);
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs == 0 || bare.seconds == 0 || bare.cpuSeconds == 0 || bare.peakKiB == 0)
        return;
    state.counters["bare_ms"] = bare.seconds / runs * 1000.0;
    state.counters["main_ms"] = main.seconds / runs * 1000.0;
    state.counters["time_ratio"] = main.seconds / bare.seconds;
    state.counters["bare_cpu_ms"] = bare.cpuSeconds / runs * 1000.0;
    state.counters["main_cpu_ms"] = main.cpuSeconds / runs * 1000.0;
    state.counters["cpu_ratio"] = main.cpuSeconds / bare.cpuSeconds;
    state.counters["bare_MiB"] = static_cast<double>(bare.peakKiB) / runs / 1024.0;
    state.counters["main_MiB"] = static_cast<double>(main.peakKiB) / runs / 1024.0;
    state.counters["memory_ratio"] = static_cast<double>(main.peakKiB) / static_cast<double>(bare.peakKiB);
}

BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, std::strcmp(argv[2], "bare") == 0);

    // The children need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
