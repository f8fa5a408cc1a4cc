// Start-up of the program against a bare window, and the cost of the first
// Submit. Needs an X server (make bench runs it under Xvfb).
//
// Start-up: the program (orlavo2000) and the baseline (bench_bare_window, a
// window with a menu and five empty tab pages, linked to Qt Widgets only) are
// started the same way, alternately: from process start until its window is
// mapped and painted, seen from this process through the X server. Each is
// then ended; its peak memory comes from the kernel. The baseline runs twice:
// plain, as the program starts Qt, and with OpenGL contexts shared from the
// start (shared_gl_*), which makes Qt load the OpenGL driver then, as the
// program did before it left that to the first Submit. Idle: the processor
// time each uses over five seconds once shown.
//
// First Submit: in a fresh process (this program, in child mode), the main
// window with the browser pane loaded from its plug-in as the program does;
// the time from the Submit click until the first request reaches a loopback
// server, and the memory of the process tree then.
//
//   bench_startup                  runs the benchmarks
//   bench_startup --first-submit   one first Submit (internal)
#include "bench/process_memory.h"
#include "core/run/tick_counter.h"
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/window_fakes.h"
#include "ui/widgets/dialogs.h"
#include "ui/main_window/main_window.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Watches the X server for a top-level window of a given process being mapped
// and painted.
class WindowWatcher
{
public:
    WindowWatcher()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        auto* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
        xcb_flush(m_connection);
    }
    ~WindowWatcher() { xcb_disconnect(m_connection); }

    bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom; }

    // Waits until a window of pid is mapped, then until its middle is painted.
    bool waitShown(pid_t pid, Clock::time_point deadline)
    {
        xcb_window_t window = 0;
        while (!window && Clock::now() < deadline) {
            pollfd ready{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&ready, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
                    const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (ownerOf(mapped->window) == pid)
                        window = mapped->window;
                }
                std::free(event);
            }
            if (xcb_connection_has_error(m_connection))
                return false;
        }
        // Before its first paint a window's pixels are the screen's black.
        while (window && Clock::now() < deadline) {
            if (painted(window))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    pid_t ownerOf(xcb_window_t window)
    {
        auto* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t owner = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            owner = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return owner;
    }

    bool painted(xcb_window_t window)
    {
        auto* geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window),
                                                nullptr);
        if (!geometry)
            return false;
        const int16_t x = static_cast<int16_t>(geometry->width / 2);
        const int16_t y = static_cast<int16_t>(geometry->height / 2);
        std::free(geometry);
        auto* image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u), nullptr);
        bool drawn = false;
        if (image) {
            const uint8_t* pixel = xcb_get_image_data(image);
            for (int i = 0; i < xcb_get_image_data_length(image); ++i)
                drawn = drawn || pixel[i] != 0;
            std::free(image);
        }
        return drawn;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

pid_t spawn(const char* program, std::vector<std::string> args = {})
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// Ends a child and returns its peak memory in KiB.
long endChild(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

long cpuTicks(pid_t pid)
{
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat)
        return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    long utime = 0, stime = 0;
    // Fields 14 and 15 of /proc/PID/stat, counted after the command's ')'.
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld",
                             &utime, &stime) != 2)
        return -1;
    return utime + stime;
}

struct StartUp
{
    double ms = 0;
    long peakKiB = 0;
    double idleCpuMsPerS = -1;  // measured only when asked
};

// One X connection for the whole run: the X server resets when its last
// client leaves, and would refuse the next connection meanwhile.
WindowWatcher& watcher()
{
    static WindowWatcher one;
    return one;
}

bool startOnce(const char* program, StartUp& result, bool idle = false,
               std::vector<std::string> args = {})
{
    const auto start = Clock::now();
    const pid_t pid = spawn(program, std::move(args));
    if (!pid)
        return false;
    const bool shown = watcher().waitShown(pid, start + std::chrono::seconds(30));
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (shown && idle) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long before = cpuTicks(pid);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const long after = cpuTicks(pid);
        result.idleCpuMsPerS = (after - before) * 1000.0 / sysconf(_SC_CLK_TCK) / 5;
    }
    result.peakKiB = endChild(pid);
    return shown && result.peakKiB > 0;
}

// Alternates the two programs within each iteration, so that both see the
// same machine load; the iteration time is the program's.
void BM_StartUp(benchmark::State& state)
{
    if (!watcher().ok()) {
        state.SkipWithError("no X server: run under xvfb-run");
        return;
    }
    std::vector<double> bareMs, sharedMs, mainMs, bareKiB, sharedKiB, mainKiB;
    for (auto _ : state) {
        StartUp bare, shared, main;
        if (!startOnce(ORLAVO_BARE_WINDOW, bare) || !startOnce(ORLAVO_PROGRAM, main)
            || !startOnce(ORLAVO_BARE_WINDOW, shared, false, {"--shared-gl"})) {
            state.SkipWithError("a window was not shown");
            return;
        }
        bareMs.push_back(bare.ms);
        sharedMs.push_back(shared.ms);
        mainMs.push_back(main.ms);
        bareKiB.push_back(static_cast<double>(bare.peakKiB));
        sharedKiB.push_back(static_cast<double>(shared.peakKiB));
        mainKiB.push_back(static_cast<double>(main.peakKiB));
        state.SetIterationTime(main.ms / 1000);
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["main_ms"] = median(mainMs);
    state.counters["time_ratio"] = median(mainMs) / median(bareMs);
    state.counters["bare_MiB"] = median(bareKiB) / 1024;
    state.counters["main_MiB"] = median(mainKiB) / 1024;
    state.counters["memory_ratio"] = median(mainKiB) / median(bareKiB);
    state.counters["shared_gl_ms"] = median(sharedMs);
    state.counters["shared_gl_MiB"] = median(sharedKiB) / 1024;
    state.counters["shared_gl_time_ratio"] = median(mainMs) / median(sharedMs);
    state.counters["shared_gl_memory_ratio"] = median(mainKiB) / median(sharedKiB);
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// Processor time while shown and idle, over five seconds each.
void BM_Idle(benchmark::State& state)
{
    if (!watcher().ok()) {
        state.SkipWithError("no X server: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        StartUp bare, main;
        if (!startOnce(ORLAVO_BARE_WINDOW, bare, true) || !startOnce(ORLAVO_PROGRAM, main, true)) {
            state.SkipWithError("a window was not shown");
            return;
        }
        state.counters["bare_cpu_ms_per_s"] = bare.idleCpuMsPerS;
        state.counters["main_cpu_ms_per_s"] = main.idleCpuMsPerS;
    }
}
BENCHMARK(BM_Idle)->Unit(benchmark::kSecond)->Iterations(1);

// The first Submit, each in a fresh process.
void BM_FirstSubmit(benchmark::State& state)
{
    std::vector<double> ms, peakMiB, treeMiB, processes;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        char self[] = "/proc/self/exe";
        char mode[] = "--first-submit";
        char* args[] = {self, mode, nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string report;
        char buffer[256];
        for (ssize_t got; spawned == 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(got));
        close(fds[0]);
        int status = 0;
        if (spawned == 0)
            waitpid(pid, &status, 0);
        double one = 0, peak = 0, tree = 0, count = 0;
        if (spawned != 0 || std::sscanf(report.c_str(), "%lf %lf %lf %lf", &one, &peak, &tree, &count) != 4) {
            state.SkipWithError("the first Submit did not reach the server (as root, set "
                                "QTWEBENGINE_DISABLE_SANDBOX=1 for the benchmark)");
            return;
        }
        state.SetIterationTime(one / 1000);
        ms.push_back(one);
        peakMiB.push_back(peak / 1024);
        treeMiB.push_back(tree / 1024);
        processes.push_back(count);
    }
    state.counters["submit_to_request_ms"] = median(ms);
    state.counters["program_peak_MiB"] = median(peakMiB);
    state.counters["tree_RSS_MiB"] = median(treeMiB);
    state.counters["processes"] = median(processes);
}
BENCHMARK(BM_FirstSubmit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

class NoDialogs : public orlavo::ui::Dialogs
{
public:
    QString chooseFile(QWidget*, const orlavo::ui::FileDialogRequest&) override { return {}; }
    void showError(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    orlavo::ui::SaveChangesAnswer askSaveChanges(QWidget*) override
    {
        return orlavo::ui::SaveChangesAnswer::Discard;
    }
    // Submit with an empty site address goes ahead, as it did before it asked.
    bool askYesNo(QWidget*, const QString&) override { return true; }
    void showNotice(QWidget*, const QString&) override {}
};

// One first Submit: prints milliseconds from the click to the first request,
// this process's peak memory (KiB), the process tree's memory (KiB) and its
// number of processes.
int firstSubmit(int argc, char** argv)
{
    QApplication app(argc, argv);
    orlavo::test::LoopbackServer server;
    NoDialogs dialogs;
    orlavo::test::NoOpener opener;
    orlavo::SteadyTickCounter ticks;
    orlavo::ui::MainWindow form(
        orlavo::test::builtWindowDeps(dialogs, opener, ticks, orlavo::test::hostsAt(server.host())));
    form.show();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
    auto* submit = form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    const auto clicked = Clock::now();
    submit->click();
    wait.restart();
    while (server.hits().empty() && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto hits = server.hits();
    if (hits.empty())
        return 1;
    const orlavo::bench::Memory tree = orlavo::bench::treeMemory();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f %ld %ld %zu\n",
                std::chrono::duration<double, std::milli>(hits.front().at - clicked).count(),
                usage.ru_maxrss, tree.rssKiB, tree.processes);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--first-submit") == 0)
        return firstSubmit(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
