// A 50,000-address sitemap (about 5 MB) read, checked, split and turned into
// request bodies, against a plain scan of the same bytes for "<loc>"; and the
// peak of heap memory the whole pipeline holds, against the file's size.
// The file lives in the temporary folder ($TMPDIR or /tmp).
#include "core/indexnow/requests.h"
#include "core/indexnow/sitemap.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>

using namespace orlavo::indexnow;
namespace fs = std::filesystem;

// Live and peak bytes on the heap, counted by replacing the global allocator.
namespace {
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* counted(std::size_t size)
{
    void* p = std::malloc(size + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    const std::size_t now = liveBytes += size;
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + 16;
}

void released(void* p) noexcept
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - 16;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { released(p); }
void operator delete[](void* p) noexcept { released(p); }
void operator delete(void* p, std::size_t) noexcept { released(p); }
void operator delete[](void* p, std::size_t) noexcept { released(p); }

namespace {

constexpr std::size_t Pages = 50000;

class SitemapFile
{
public:
    SitemapFile()
        : m_folder(fs::temp_directory_path() / ("orlavo-bench-" + std::to_string(std::random_device()())))
    {
        fs::create_directory(m_folder);
        std::ofstream out(path(), std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        for (std::size_t i = 0; i < Pages; ++i) {
            // Two hosts, as a site with and without www; about 110 bytes a page.
            out << "<url><loc>https://" << (i % 5 == 0 ? "" : "www.") << "example.com/garden/item-" << i
                << "-seeds-and-tools.html</loc><lastmod>2026-12-" << 10 + i % 18 << "</lastmod></url>\n";
        }
        out << "</urlset>\n";
    }
    ~SitemapFile() { fs::remove_all(m_folder); }
    fs::path path() const { return m_folder / "sitemap.xml"; }
    std::size_t size() const { return fs::file_size(path()); }

private:
    fs::path m_folder;
};

const SitemapFile& file()
{
    static const SitemapFile f;
    return f;
}

// Everything a send does before the network: read, check, split, bodies.
std::size_t pipeline(const fs::path& path)
{
    Sitemap sitemap = readSitemapFile(path);
    std::vector<std::string> urls;
    urls.reserve(sitemap.entries.size());
    for (SitemapEntry& e : sitemap.entries)
        urls.push_back(std::move(e.loc));
    sitemap.entries = {};
    const Plan plan = planRequests(std::move(urls), {});
    std::size_t bytes = 0;
    for (const Batch& b : plan.batches)
        bytes += requestBody(b, "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3y00", "").size();
    return bytes;
}

void BM_SitemapToRequestBodies(benchmark::State& state)
{
    const fs::path path = file().path();
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = pipeline(path));
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["file_bytes"] = static_cast<double>(file().size());
}
BENCHMARK(BM_SitemapToRequestBodies)->Unit(benchmark::kMillisecond);

// The baseline: the same file read in the same chunks, "<loc>" counted.
void BM_PlainScanForLoc(benchmark::State& state)
{
    const fs::path path = file().path();
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        std::ifstream in(path, std::ios::binary);
        std::string chunk(64 * 1024, '\0');
        std::string carry;
        while (in) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            std::string_view view(chunk.data(), static_cast<std::size_t>(in.gcount()));
            carry.append(view);
            for (std::size_t at = carry.find("<loc>"); at != std::string::npos; at = carry.find("<loc>", at + 5))
                ++found;
            carry.erase(0, carry.size() > 4 ? carry.size() - 4 : 0);
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["locs"] = static_cast<double>(found);
}
BENCHMARK(BM_PlainScanForLoc)->Unit(benchmark::kMillisecond);

// One run of the pipeline with the heap's peak recorded.
void BM_PeakMemory(benchmark::State& state)
{
    const fs::path path = file().path();
    for (auto _ : state) {
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        benchmark::DoNotOptimize(pipeline(path));
        state.counters["peak_heap_bytes"] = static_cast<double>(peakBytes.load() - before);
    }
    state.counters["file_bytes"] = static_cast<double>(file().size());
    state.counters["peak_per_file_byte"] =
        state.counters["peak_heap_bytes"].value / static_cast<double>(file().size());
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
