// The database with 200,000 IndexNow requests over 50,000 pages: the
// hold-back decision for a 50,000-address sitemap, the joined state of every
// page, and the move-in of a ledger file of that size.
#include "core/indexnow/ledger.h"
#include "core/store/database.h"
#include "core/store/old_files.h"
#include "core/store/page_rows.h"
#include "core/store/page_state.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orlavo;
using namespace std::chrono;

// Requests go to pages by r % Pages, so each of the 50,000 pages gets four requests: page 0 gets r
// = 0, 50,000, 100,000 and 150,000.
constexpr int Pages = 50000;
constexpr int Requests = 200000;
// A fixed instant keeps the hold-back decisions the same from run to run; request r is dated
// Requests - r hours before it, so the last one, r = 199,999, is an hour before Now.
const indexnow::Seconds Now = sys_days(2026y / 12 / 17) + hours(12);

// The same address builds the database rows and the ledger file's digests, so both describe the
// same pages.
std::string address(int i) { return "https://example.com/page/" + std::to_string(i); }

struct Fixture
{
    std::filesystem::path file;
    std::unique_ptr<store::Database> db;
    std::vector<std::string> sitemap;

    Fixture()
    {
        // The process id in the name keeps two benchmark runs from sharing a database file.
        file = std::filesystem::temp_directory_path() / ("bench-store-" + std::to_string(::getpid()) + ".db");
        db = std::make_unique<store::Database>(file);
        for (int i = 0; i < Pages; ++i)
            sitemap.push_back(address(i));
        db->write([&] {
            store::PageRows pages(db->sql());
            std::vector<std::int64_t> ids;
            for (int i = 0; i < Pages; ++i)
                ids.push_back(*pages.idOf(sitemap[i], 0));
            SQLite::Statement send(db->sql(), "INSERT INTO indexnow_sends (sent_at, endpoint, host, url_count, status,"
                                              " answer_class, received) VALUES (?, ?, 'example.com', 1, ?, ?, ?)");
            SQLite::Statement at(db->sql(), "INSERT INTO indexnow_send_addresses (digest, send_id, page_id) VALUES (?, ?, ?)");
            for (int r = 0; r < Requests; ++r) {
                // r % 7 == 0 marks every seventh request (r = 0, 7, 14, …) as a 429 that was not
                // received; the ledger file below uses the same pattern.
                const int page = r % Pages;
                const bool received = r % 7 != 0;
                send.reset();
                send.bind(1, static_cast<std::int64_t>((Now - hours(Requests - r)).time_since_epoch().count()));
                // Odd requests go to one endpoint and even ones to the other.
                send.bind(2, r % 2 ? "https://api.indexnow.org/indexnow" : "https://www.bing.com/indexnow");
                send.bind(3, received ? 200 : 429);
                send.bind(4, received ? "received" : "too-many-requests");
                send.bind(5, received ? 1 : 0);
                send.exec();
                at.reset();
                at.bind(1, static_cast<std::int64_t>(indexnow::urlDigest(sitemap[page])));
                // The address row refers to the send just inserted, so this must come directly
                // after send.exec() and before the next insert.
                at.bind(2, db->sql().getLastInsertRowid());
                at.bind(3, ids[page]);
                at.exec();
            }
        });
    }
    ~Fixture()
    {
        // The database is closed before its main file and its -wal and -shm companions are
        // removed.
        db.reset();
        for (const char* tail : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + tail);
    }
};

Fixture& fixture()
{
    // Built on the first benchmark that asks for it, shared by every later one and destroyed at
    // program exit.
    static Fixture f;
    return f;
}

void BM_HoldBackDecision(benchmark::State& state)
{
    Fixture& f = fixture();
    // The views point into f.sitemap, which lives as long as the static fixture.
    const std::vector<std::string_view> sitemap(f.sitemap.begin(), f.sitemap.end());
    for (auto _ : state) {
        // A fresh ledger is loaded in each iteration, so the time covers the load as well as the
        // 50,000 decisions.
        indexnow::LedgerIndex ledger;
        ledger.load(*f.db, sitemap);
        std::size_t held = 0;
        for (const std::string& url : f.sitemap)
            held += indexnow::holdBackReason(ledger.lastReceived(url), std::nullopt, Now, false, true, "").empty() ? 0 : 1;
        benchmark::DoNotOptimize(held);
    }
    state.counters["addresses"] = static_cast<double>(f.sitemap.size());
}
BENCHMARK(BM_HoldBackDecision)->Unit(benchmark::kMillisecond);

void BM_PageStates(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t pages = 0;
    for (auto _ : state) {
        // The whole join is rebuilt and timed in each iteration; the count of the last one is
        // reported.
        const auto states = store::pageStates(*f.db, "https://example.com/");
        pages = states.size();
        benchmark::DoNotOptimize(states.data());
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PageStates)->Unit(benchmark::kMillisecond);

// The first start with an IndexNow ledger of 200,000 requests of earlier
// versions: moved into a new database, and the room it takes there.
void BM_ImportIndexNowLedger(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-ledger-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path ledger = folder / "indexnow-ledger.tsv";
    {
        std::ofstream out(ledger, std::ios::binary);
        for (int r = 0; r < Requests; ++r) {
            indexnow::LedgerRecord record;
            record.time = Now - hours(Requests - r);
            record.endpoint = r % 2 ? "https://api.indexnow.org/indexnow" : "https://www.bing.com/indexnow";
            record.host = "example.com";
            // The same one-in-seven pattern as the database fixture, so the file matches its 429
            // rows.
            record.status = r % 7 ? 200 : 429;
            record.answerClass = r % 7 ? indexnow::AnswerClass::Received : indexnow::AnswerClass::TooManyRequests;
            record.urlDigests = {indexnow::urlDigest(address(r % Pages))};
            record.urlCount = 1;
            out << indexnow::formatLedgerLine(record) << '\n';
        }
    }
    const auto fileBytes = std::filesystem::file_size(ledger);
    std::uintmax_t dbBytes = 0;
    int round = 0;
    for (auto _ : state) {
        // Each iteration imports into a new database file, so no import finds the rows of an
        // earlier one.
        const std::filesystem::path file = folder / ("import" + std::to_string(round++) + ".db");
        {
            // The inner scope closes the database before its size is read.
            store::Database db(file);
            store::importOldFiles(db, {{store::OldFileKind::IndexNowLedger, ledger}}, 0);
        }
        // Reading the sizes is kept out of the timed part.
        state.PauseTiming();
        std::error_code ec;
        dbBytes = std::filesystem::file_size(file) + std::filesystem::file_size(file.string() + "-wal", ec);
        state.ResumeTiming();
    }
    // Removes the ledger and every imported database together.
    std::filesystem::remove_all(folder);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["db_bytes"] = static_cast<double>(dbBytes);
    // For example, 2.0 would mean the database takes twice the bytes of the ledger text.
    state.counters["db_per_file"] = static_cast<double>(dbBytes) / static_cast<double>(fileBytes);
}
// A fixed three rounds, each importing all 200,000 records.
BENCHMARK(BM_ImportIndexNowLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
