// Reading a run history of 100,000 lines for the last outcome of each engine,
// against reading the same file's bytes and nothing else. Two histories: one
// in which every engine has run and one in which engine 32 never ran. Each is
// read with its index of last outcomes in place, with the index gone (the
// first read after an upgrade, or after the index was damaged: the history is
// read from its end, to its start when an engine never ran), and after a run
// added lines the index does not cover yet. The files live in the temporary
// folder ($TMPDIR or /tmp).
#include "core/files/file_io.h"
#include "core/run/recorded_run.h"
#include "core/run/last_outcomes.h"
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
            e.request = "http://engine" + std::to_string(e.engineNumber)
                        + ".example/cgi-bin/add_url.cgi?url=http%3A%2F%2Fwww.example.com%2F"
                          "&email=ann%40example.com&title=Ann%27s%20garden%20pages&lang=en";
            e.siteAddress = "http://www.example.com/";
            bytes += historyLine(e);
        }
        std::ofstream(path(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_size = bytes.size();
    }
    ~History() { fs::remove_all(m_folder); }
    // One more run of `engines` engines, as the program appends it.
    void addRun(int engines)
    {
        std::vector<HistoryEntry> run;
        for (int n = 1; n <= engines; ++n) {
            HistoryEntry e;
            e.runId = "2026-12-31T10:00:00.000+01:00";
            e.time = "2026-12-31T10:00:05+01:00";
            e.engineNumber = n;
            e.name = "Engine " + std::to_string(n);
            e.outcome = Outcome::Answered;
            run.push_back(e);
        }
        appendHistory(path(), run);
    }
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

enum class IndexCase { InPlace, Gone, BehindByARun };

// `engines` engines have run; engine 32 never did when it is 31.
template<IndexCase Case>
void lastOutcomes(benchmark::State& state, int engines)
{
    History history(engines);
    readLastOutcomes(history.path()); // makes the index
    for (auto _ : state) {
        if (Case != IndexCase::InPlace) {
            state.PauseTiming();
            if (Case == IndexCase::Gone)
                fs::remove(lastOutcomesIndexFile(history.path()));
            else
                history.addRun(10);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(readLastOutcomes(history.path()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}

void BM_LastOutcomes_EveryEngineRan(benchmark::State& state)
{
    lastOutcomes<IndexCase::InPlace>(state, 32);
}

void BM_LastOutcomes_OneEngineNeverRan(benchmark::State& state)
{
    lastOutcomes<IndexCase::InPlace>(state, 31);
}

void BM_LastOutcomes_EveryEngineRan_IndexGone(benchmark::State& state)
{
    lastOutcomes<IndexCase::Gone>(state, 32);
}

void BM_LastOutcomes_OneEngineNeverRan_IndexGone(benchmark::State& state)
{
    lastOutcomes<IndexCase::Gone>(state, 31);
}

void BM_LastOutcomes_OneEngineNeverRan_AfterARun(benchmark::State& state)
{
    lastOutcomes<IndexCase::BehindByARun>(state, 31);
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
BENCHMARK(BM_LastOutcomes_OneEngineNeverRan_AfterARun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastOutcomes_EveryEngineRan_IndexGone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastOutcomes_OneEngineNeverRan_IndexGone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
