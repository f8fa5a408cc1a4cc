// Reads of the database with 200,000 IndexNow requests over 50,000 pages:
// the hold-back decision for a 50,000-address sitemap, and the joined state
// of every page.
#include "core/indexnow/ledger.h"
#include "core/store/database.h"
#include "core/store/page_rows.h"
#include "core/store/page_state.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orlavo;
using namespace std::chrono;

constexpr int Pages = 50000;
constexpr int Requests = 200000;
const indexnow::Seconds Now = sys_days(2026y / 12 / 17) + hours(12);

std::string address(int i) { return "https://example.com/page/" + std::to_string(i); }

struct Fixture
{
    std::filesystem::path file;
    std::unique_ptr<store::Database> db;
    std::vector<std::string> sitemap;

    Fixture()
    {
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
                const int page = r % Pages;
                const bool received = r % 7 != 0;
                send.reset();
                send.bind(1, static_cast<std::int64_t>((Now - hours(Requests - r)).time_since_epoch().count()));
                send.bind(2, r % 2 ? "https://api.indexnow.org/indexnow" : "https://www.bing.com/indexnow");
                send.bind(3, received ? 200 : 429);
                send.bind(4, received ? "received" : "too-many-requests");
                send.bind(5, received ? 1 : 0);
                send.exec();
                at.reset();
                at.bind(1, static_cast<std::int64_t>(indexnow::urlDigest(sitemap[page])));
                at.bind(2, db->sql().getLastInsertRowid());
                at.bind(3, ids[page]);
                at.exec();
            }
        });
    }
    ~Fixture()
    {
        db.reset();
        for (const char* tail : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + tail);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_HoldBackDecision(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::vector<std::string_view> sitemap(f.sitemap.begin(), f.sitemap.end());
    for (auto _ : state) {
        indexnow::LedgerIndex ledger;
        ledger.load(*f.db, sitemap);
        std::size_t held = 0;
        for (const std::string& url : f.sitemap)
            held += indexnow::ledgerExclusion(ledger, url, std::nullopt, Now, false, true, "").empty() ? 0 : 1;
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
        const auto states = store::pageStates(*f.db, "https://example.com/");
        pages = states.size();
        benchmark::DoNotOptimize(states.data());
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PageStates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
