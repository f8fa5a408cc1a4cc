// Building the 32 requests of a full profile, against a plain copy of the same
// output bytes.
#include "core/catalogue/engines.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace orlavo;

namespace {

// Appends words until out reaches length, then cuts it back to exactly length; for example,
// text(5, "ab, ") grows "" to "ab, " (4 chars), then to "ab, ab, " (8), and resizes to "ab, a".
std::string text(std::size_t length, std::string_view words)
{
    std::string out;
    while (out.size() < length)
        out += words;
    out.resize(length);
    return out;
}

// Each field listed in ProfileFields first gets "Sample " plus its name, so none is empty; the
// lines below then overwrite the fields the requests read with realistic values.
Profile fullProfile()
{
    Profile p;
    for (const auto& field : ProfileFields)
        p.*field.member = std::string("Sample ") + field.name;
    p.URL = "http://www.example.com/garden/";
    p.Email = "ann.sample@example.com";
    p.KeyWords = text(200, "garden, seeds, tools, ");
    p.Description = text(2000, "Seeds and tools for home gardeners.\r\n");
    p.Excite_Lang = p.Magellan_Lang = p.WebCraw_Lang = "English";
    p.Excite_Cat = p.Magellan_Cat = "Shopping ";
    p.WebCraw_Cat = p.Jayde_Cat = p.Yellow_Cat = p.Shopping_Cat = "Careers";
    p.TotalSeek_Cat = "Shopping/Home";
    p.AllDealCatID = "16";
    p.MSNCategoryID = "1266051";
    p.WhatUseekChk = "104";
    p.whatUseek_Pick = 5;
    return p;
}

// Sums name and submitUrl lengths over every entry, so both benchmarks report throughput against
// the same output size.
std::size_t outputBytes(const EngineTable& engines)
{
    std::size_t bytes = 0;
    for (const auto& e : engines)
        bytes += e.submitUrl.size() + e.name.size();
    return bytes;
}

void report(benchmark::State& state, const EngineTable& engines)
{
    const std::size_t bytes = outputBytes(engines);
    // Uses the table as left after the loop, so bytes per iteration come from the last build or
    // copy.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_ReadEngine(benchmark::State& state)
{
    const Profile profile = fullProfile();
    const std::string fullName = makeFullName(profile);
    EngineTable engines;
    for (auto _ : state) {
        // Rebuilds into the same table on each iteration.
        refreshRequests(engines, profile, fullName, defaultHosts());
        benchmark::DoNotOptimize(engines);
    }
    report(state, engines);
}
BENCHMARK(BM_ReadEngine);

// The floor: copying the finished names and requests into the same table.
void BM_CopySameBytes(benchmark::State& state)
{
    const Profile profile = fullProfile();
    // Built once outside the loop, so only the copies below are timed.
    const auto built = buildRequests(profile, makeFullName(profile), defaultHosts());
    EngineTable engines;
    for (auto _ : state) {
        for (int n = 1; n <= EngineCount; ++n) {
            engines[n].name = std::string(built[n].name);
            engines[n].submitUrl = std::string(built[n].submitUrl);
        }
        benchmark::DoNotOptimize(engines);
    }
    report(state, engines);
}
BENCHMARK(BM_CopySameBytes);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
