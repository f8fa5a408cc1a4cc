// Moves any bytes into a database as the files of earlier versions: the
// input is the run history, then after a line "@@ledger" the IndexNow
// ledger, after "@@quota" the Google quota ledger, after "@@checks" the kept
// site checks. The move never crashes or throws for regular files, and the
// history read back from the database is exactly the whole lines of the
// file, in order, with each engine's last ended one as its last outcome.

#include "core/run/history_store.h"
#include "core/run/last_outcomes.h"
#include "core/run/run_history.h"
#include "core/store/database.h"
#include "core/store/old_files.h"
#include "tests/fuzz/work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace orlavo;

namespace {

void write(const fs::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The part of the input after `tag` up to the next tag, or nothing.
std::string_view part(std::string_view input, std::string_view tag, std::string_view next)
{
    const std::size_t at = input.find(tag);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = input.substr(at + tag.size());
    return rest.substr(0, rest.find(next));
}

// Every whole line of the history that is an entry, in file order.
std::vector<HistoryEntry> wholeEntries(std::string_view bytes)
{
    std::vector<HistoryEntry> all;
    for (std::size_t start = 0;;) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos)
            break;
        if (nl - start <= MaxHistoryLineLength) {
            if (auto e = parseHistoryLine(bytes.substr(start, nl - start)))
                all.push_back(std::move(*e));
        }
        start = nl + 1;
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view history = input.substr(0, input.find("@@"));

    const WorkFolder folder;
    write(folder / "runs.csv", history);
    write(folder / "indexnow-ledger.tsv", part(input, "@@ledger\n", "@@"));
    write(folder / "inspection-ledger.tsv", part(input, "@@quota\n", "@@"));
    write(folder / "site-check.csv", part(input, "@@checks\n", "@@"));

    store::Database db(store::Database::InMemory{"fuzz.db"});
    store::importOldFiles(db, store::oldFilesIn(folder / "."), 0);

    const std::vector<HistoryEntry> expected = wholeEntries(history);
    std::size_t n = 0;
    readHistory(db, [&](HistoryEntry&& e) {
        if (n >= expected.size() || e != expected[n])
            std::abort();
        ++n;
    });
    if (n != expected.size())
        std::abort();
    const auto last = readLastOutcomes(db);
    for (int engine = EngineTable::first; engine <= EngineTable::last; ++engine) {
        std::optional<HistoryEntry> scan;
        for (const HistoryEntry& e : expected)
            if (e.engineNumber == engine && e.outcome != Outcome::Waiting)
                scan = e;
        if (last[engine] != scan)
            std::abort();
    }
    return 0;
}
