// A robots.txt read and asked about many addresses for one crawler, the
// work a check of a large site does. The file and the addresses (one a line)
// are given on the command line; bench/robots_vs_protego.py writes them and
// runs a Python parser on the same input beside this one.
//   bench_robots_txt ROBOTS-FILE ADDRESSES-FILE AGENT [--benchmark_...]
#include "core/site_check/path_matching.h"
#include "core/site_check/robots_matcher.h"
#include "core/site_check/robots_txt.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using namespace orlavo::site_check;

namespace {

std::string robotsText;
std::vector<std::string> addresses;
std::string agent;

void ParseOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseRobotsTxt(robotsText));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * robotsText.size()));
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

// Parse, then decide every address: what the comparison times on both sides.
void ParseAndMatchAll(benchmark::State& state)
{
    std::size_t allowed = 0;
    for (auto _ : state) {
        const RobotsTxt robots = parseRobotsTxt(robotsText);
        const RobotsMatcher matcher(robots, agent);
        allowed = 0;
        for (const std::string& a : addresses)
            allowed += matcher.decide(robotsPath(a)).allowed ? 1 : 0;
        benchmark::DoNotOptimize(allowed);
    }
    state.counters["addresses"] = static_cast<double>(addresses.size());
    state.counters["allowed"] = static_cast<double>(allowed);
}
BENCHMARK(ParseAndMatchAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 4) {
        std::cerr << "usage: bench_robots_txt ROBOTS-FILE ADDRESSES-FILE AGENT [--benchmark_...]\n";
        return 2;
    }
    std::ifstream robots(argv[1], std::ios::binary);
    robotsText.assign(std::istreambuf_iterator<char>(robots), {});
    std::ifstream list(argv[2]);
    for (std::string line; std::getline(list, line);)
        addresses.push_back(line);
    agent = argv[3];
    if (!robots || robotsText.empty() || addresses.empty()) {
        std::cerr << "bench_robots_txt: cannot read the robots file or the addresses\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
