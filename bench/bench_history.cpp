// A run history of 100,000 lines in the database: moving it in from the
// file earlier versions kept, and what the window reads from it at start
// (the last outcome of each engine, the open project's last run) and for
// Tools > Run History. Two histories: one in which every engine has run and
// one in which engine 32 never ran. The counters give the file's and the
// database's sizes. The files live in the temporary folder ($TMPDIR or /tmp).
#include "core/run/history_store.h"
#include "core/run/last_outcomes.h"
#include "core/run/recorded_run.h"
#include "core/run/run_history.h"
#include "core/store/database.h"
#include "core/store/old_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
    fs::path path() const { return m_folder / "runs.csv"; }
    std::size_t size() const { return m_size; }
    // A fresh database with the history moved in.
    std::unique_ptr<store::Database> imported(const std::string& name = "orlavo.db") const
    {
        auto db = std::make_unique<store::Database>(m_folder / name);
        store::importOldFiles(*db, {{store::OldFileKind::RunHistory, path()}}, 0);
        return db;
    }
    std::size_t databaseSize(const std::string& name = "orlavo.db") const
    {
        std::error_code ec;
        const fs::path file = m_folder / name;
        return fs::file_size(file) + fs::file_size(file.string() + "-wal", ec);
    }

private:
    fs::path m_folder;
    std::size_t m_size = 0;
};

// The first start: 100,000 lines moved into a new database.
void BM_ImportHistory(benchmark::State& state)
{
    History history(32);
    int round = 0;
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string name = "import" + std::to_string(round++) + ".db";
        benchmark::DoNotOptimize(history.imported(name));
        state.PauseTiming();
        size = history.databaseSize(name);
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(history.size());
    state.counters["db_bytes"] = static_cast<double>(size);
    state.counters["db_per_file"] = static_cast<double>(size) / static_cast<double>(history.size());
}

// Every engine's last outcome, for the check-box tool tips.
void lastOutcomes(benchmark::State& state, int engines)
{
    History history(engines);
    const auto db = history.imported();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLastOutcomes(*db));
}

void BM_LastOutcomes_EveryEngineRan(benchmark::State& state)
{
    lastOutcomes(state, 32);
}

void BM_LastOutcomes_OneEngineNeverRan(benchmark::State& state)
{
    lastOutcomes(state, 31);
}

// The Run Report at start: the open project's last run.
void BM_LastRunOfProject(benchmark::State& state)
{
    History history(32);
    const auto db = history.imported();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRun(*db, "/home/ann/projects/my site, \"best\".orl"));
}

// Tools > Run History: every run with its counts.
void BM_ListRuns(benchmark::State& state)
{
    History history(32);
    const auto db = history.imported();
    for (auto _ : state)
        benchmark::DoNotOptimize(listRuns(*db));
}

} // namespace

BENCHMARK(BM_ImportHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LastOutcomes_EveryEngineRan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastOutcomes_OneEngineNeverRan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastRunOfProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
