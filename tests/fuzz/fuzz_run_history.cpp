// Reads any bytes as a run history, with any bytes as the index of last
// outcomes beside it. The input is the history, then, after a line "@@index",
// the index, in which "@ID" stands for the history file's device and inode
// (so that an index can claim to be this file's). Without an index the last
// outcomes are exactly what a plain forward scan finds; with one, every
// outcome given is still an ended line of that engine in the history, and
// what the index names is never taken on its word alone. Neither read may
// crash or throw for a regular file.

#include "core/run/last_outcomes.h"
#include "core/run/run_history.h"
#include "tests/fuzz/work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orlavo;

namespace {

void write(const fs::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every ended entry of each engine, in file order: the whole lines only.
ByEngine<std::vector<HistoryEntry>> endedEntries(std::string_view bytes)
{
    ByEngine<std::vector<HistoryEntry>> all;
    for (std::size_t start = 0;;) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos)
            break;
        if (nl - start <= MaxHistoryLineLength) {
            if (auto e = parseHistoryLine(bytes.substr(start, nl - start)); e && e->outcome != Outcome::Waiting)
                all[e->engineNumber].push_back(std::move(*e));
        }
        start = nl + 1;
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view Separator = "@@index\n";
    const std::size_t split = input.find(Separator);
    const std::string_view history = input.substr(0, split);

    const WorkFolder folder;
    const fs::path file = folder / "runs.csv";
    write(file, history);
    const auto all = endedEntries(history);

    const auto result = readLastOutcomes(file);
    if (split == std::string_view::npos) {
        for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
            if (all[n].empty() ? result[n].has_value() : result[n] != all[n].back())
                std::abort();
        }
        return 0;
    }

    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        std::abort();
    std::string index(input.substr(split + Separator.size()));
    const std::string id = std::to_string(info.st_dev) + ' ' + std::to_string(info.st_ino);
    for (std::size_t at; (at = index.find("@ID")) != std::string::npos;)
        index.replace(at, 3, id);
    write(lastOutcomesIndexFile(file), index);

    for (int pass = 0; pass < 2; ++pass) {
        const auto withIndex = readLastOutcomes(file);
        for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
            if (!withIndex[n])
                continue;
            bool found = false;
            for (const HistoryEntry& e : all[n])
                found = found || e == *withIndex[n];
            if (!found)
                std::abort();
        }
    }
    return 0;
}
