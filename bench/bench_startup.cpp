// Start-up of the main window: from process start until the window is shown and
// painted, and the process's peak memory then. Each iteration starts a fresh
// process (this program, in child mode) and compares the real main window with
// a bare window holding five empty tab pages.
//
//   bench_startup                  runs both benchmarks
//   bench_startup --child orlavo   one start-up of the main window (internal)
//   bench_startup --child bare     one start-up of the bare window (internal)
#include "core/tick_counter.h"
#include "ui/address_opener.h"
#include "ui/control_factory.h"
#include "ui/dialogs.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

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
    void open(const QString&) override {}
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
                std::printf("%ld\n", usage.ru_maxrss);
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
    orlavo::ui::TForm3 form3(&form1, opener);
    form1.setSecondaryWindows(&form2, &form3);
    form1.installEventFilter(&watcher);
    form1.centreOnScreen();
    form1.show();
    return app.exec();
}

// Starts one child; returns the seconds until it reported, and its peak memory in KiB.
bool startOnce(const char* kind, double& seconds, long& peakKiB)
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
    seconds = std::chrono::duration<double>(end - start).count();
    peakKiB = std::strtol(line, nullptr, 10);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && peakKiB > 0;
}

void startUp(benchmark::State& state, const char* kind)
{
    double peakSum = 0;
    for (auto _ : state) {
        double seconds = 0;
        long peakKiB = 0;
        if (!startOnce(kind, seconds, peakKiB)) {
            state.SkipWithError("the child process did not report");
            break;
        }
        state.SetIterationTime(seconds);
        peakSum += static_cast<double>(peakKiB);
    }
    if (state.iterations() > 0)
        state.counters["peak_MiB"] = peakSum / static_cast<double>(state.iterations()) / 1024.0;
}

void BM_StartUp_MainWindow(benchmark::State& state) { startUp(state, "orlavo"); }
void BM_StartUp_BareWindow(benchmark::State& state) { startUp(state, "bare"); }

BENCHMARK(BM_StartUp_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUp_MainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
