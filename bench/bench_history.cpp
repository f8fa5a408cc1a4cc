// Reading a run history of 100,000 lines for the last outcome of each engine,
// against reading the same file's bytes and nothing else. Two histories: one
// in which every engine has run (the reader stops once it has seen them all)
// and one in which engine 32 never ran (it has to read the whole file). The
// files live in the temporary folder ($TMPDIR or /tmp).
#include "core/files/file_io.h"
#include "core/run/recorded_run.h"
#include "core/run/run_history.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace orlavo;
namespace fs = std::filesystem;

namespace {

constexpr int Lines = 100000;

// A history of runs of a few engines each, as a user builds it over time.
class History
{
public:
    explicit History(int engines)
        : m_folder(fs::temp_directory_path() / ("orlavo-bench-" + std::to_string(std::random_device()())))
    {
        fs::create_directory(m_folder);
        std::mt19937 random(7);
        std::string bytes(historyHeader);
        const Outcome outcomes[] = {Outcome::Answered, Outcome::HttpError, Outcome::HostNotFound,
                                    Outcome::TimedOut, Outcome::ConnectionFailed};
        for (int i = 0; i < Lines; ++i) {
            HistoryEntry e;
            // A run of about ten engines, then the next.
            e.runId = "2026-12-" + std::to_string(10 + i / 10 % 20) + "T10:"
                      + std::to_string(10 + i / 200 % 50) + ":" + std::to_string(10 + i / 10 % 50)
                      + ".000+01:00";
            e.time = "2026-12-16T10:42:17+01:00";
            e.projectFile = "/home/ann/projects/my site, \"best\".orl";
            e.engineNumber = 1 + static_cast<int>(random() % static_cast<unsigned>(engines));
            e.name = "Engine " + std::to_string(e.engineNumber);
            e.outcome = outcomes[random() % 5];
            e.httpStatus = e.outcome == Outcome::HttpError ? 404 : 0;
            e.durationMs = random() % 60000;
            e.finalAddress = "http://engine" + std::to_string(e.engineNumber)
                             + ".example/cgi-bin/add_url.cgi?url=http%3A%2F%2Fwww.example.com%2F&thanks=1";
            bytes += historyLine(e);
        }
        std::ofstream(path(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_size = bytes.size();
    }
    ~History() { fs::remove_all(m_folder); }
    fs::path path() const { return m_folder / "runs.csv"; }
    std::size_t size() const { return m_size; }

private:
    fs::path m_folder;
    std::size_t m_size = 0;
};

// The least work that sees every byte: one buffer, read again and again.
void BM_ReadHistoryBytes(benchmark::State& state)
{
    History history(32);
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        const int fd = ::open(history.path().c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

// The whole file into one string, as the program reads project files.
void BM_ReadHistoryIntoString(benchmark::State& state)
{
    History history(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(readFileIfExists(history.path(), history.size(), "a run history"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

void BM_LastOutcomes_EveryEngineRan(benchmark::State& state)
{
    History history(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(readLastOutcomes(history.path()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

void BM_LastOutcomes_OneEngineNeverRan(benchmark::State& state)
{
    History history(31);
    for (auto _ : state)
        benchmark::DoNotOptimize(readLastOutcomes(history.path()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

// The Run Report at start: the open project's last run, read forwards.
void BM_LastRunOfProject(benchmark::State& state)
{
    History history(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(readRun(history.path(), "/home/ann/projects/my site, \"best\".orl"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

// Tools > Run History: every run with its counts.
void BM_ListRuns(benchmark::State& state)
{
    History history(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(listRuns(history.path()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

} // namespace

BENCHMARK(BM_LastRunOfProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHistoryBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHistoryIntoString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastOutcomes_EveryEngineRan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastOutcomes_OneEngineNeverRan)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
