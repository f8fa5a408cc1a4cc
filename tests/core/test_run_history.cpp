// The run history: one entry per engine as it ends, read back for the last
// outcome of each engine; its line form (exports, and the files of earlier
// versions, whose lines cut short by a crash are skipped, never spreading to
// their neighbours).
#include "core/files/file_error.h"
#include "core/run/last_outcomes.h"
#include "core/run/history_store.h"
#include "core/run/run_history.h"
#include "core/store/database.h"
#include "core/store/old_files.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlavo;

namespace {

// Builds a complete entry with every field set, so a round trip that drops any field fails the
// equality checks. The engine number drives the time's last digit: engine 21 gives "10:42:0" +
// "1", that is second 01.
HistoryEntry entry(int engine, Outcome outcome, int status = 0, std::string address = {})
{
    HistoryEntry e;
    e.runId = "2026-12-16T10:41:59.250+01:00";
    e.time = "2026-12-16T10:42:0" + std::to_string(engine % 10) + "+01:00";
    e.projectFile = "/home/ann/site.orl";
    e.engineNumber = engine;
    e.name = "Engine " + std::to_string(engine);
    e.outcome = outcome;
    e.httpStatus = status;
    e.durationMs = 1234;
    e.finalAddress = std::move(address);
    return e;
}

// Splits on LF only, so lines written with CR LF keep their trailing CR, as the expected line
// further down shows.
std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The same answer by the plainest means: every ended line, first to last.
ByEngine<std::optional<HistoryEntry>> lastByForwardScan(const std::string& bytes)
{
    // Engines with no whole, non-waiting line stay empty, matching what readLastOutcomes must
    // leave empty.
    ByEngine<std::optional<HistoryEntry>> last;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos)
            break; // a last line without its line break was cut short
        // Queued engines are no outcome.
        if (auto e = parseHistoryLine(std::string_view(bytes).substr(start, nl - start));
            e && e->outcome != Outcome::Waiting)
            last[e->engineNumber] = *e;
        // Resumes after the break, so a damaged line affects only itself.
        start = nl + 1;
    }
    return last;
}

} // namespace

TEST(RunHistory, TextsOfAnyKindComeBackFromTheDatabaseAndTheirOwnLine)
{
    TempFolder folder;
    store::Database db(folder / "orlavo.db");
    // Commas, quotes, markup and a CR LF inside a field must neither split the record nor end its
    // line.
    HistoryEntry odd = entry(21, Outcome::ConnectionFailed, 0,
                             "http://x.test/a,b?\"q\"=<script>alert(1)</script>\r\nnext");
    odd.projectFile = "/home/ann/Caf\xc3\xa9, \"new\"\nline\\r.orl";
    odd.name = "alldeal.test ";
    odd.detail = "connection refused";
    odd.kind = RunKind::Resubmit;
    odd.request = "http://x.test/add?url=http%3A%2F%2Fa.test&email=ann%40b.test&t=\"x\",y\r\n";
    odd.siteAddress = "http://a.test/,\"q\"";
    HistoryEntry titled = entry(5, Outcome::HttpError, 404);
    titled.title = "Not \"found\",\r\n here";
    const std::vector<HistoryEntry> written = {
        entry(1, Outcome::Answered, 200, "http://e1.test/thanks"), odd,
        entry(32, Outcome::NotReached), titled};
    // The file form begins with the header line; each entry then adds exactly one line.
    std::string bytes(historyHeader);
    for (const HistoryEntry& e : written) {
        // The same entries go to the database and to the line form, so both stores are checked
        // against one list.
        appendHistory(db, {e});
        bytes += historyLine(e);
    }

    const std::vector<std::string> lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 5u); // the header, then one line each
    // The header is not mistaken for an entry.
    EXPECT_EQ(parseHistoryLine(lines[0]), std::nullopt);
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(parseHistoryLine(lines[i + 1]), written[i]) << i;
    // Field order: time, project, engine, name, outcome, status, duration, final address, run id
    // and kind, then four fields this entry leaves empty. Every field is quoted, and the line ends
    // in CR LF, of which only the CR remains after linesOf.
    EXPECT_EQ(lines[1],
              "\"2026-12-16T10:42:01+01:00\",\"/home/ann/site.orl\",\"1\",\"Engine 1\",\"answered\","
              "\"200\",\"1234\",\"http://e1.test/thanks\",\"2026-12-16T10:41:59.250+01:00\",\"run\","
              "\"\",\"\",\"\",\"\"\r");
    // No status is an empty field, not 0.
    EXPECT_NE(lines[3].find("\"not reached (run stopped)\",\"\",\"1234\""), std::string::npos);

    std::vector<HistoryEntry> read;
    // readHistory hands each entry over by value through the callback, in the order written.
    readHistory(db, [&](HistoryEntry&& e) { read.push_back(std::move(e)); });
    EXPECT_EQ(read, written);
    const auto last = readLastOutcomes(db);
    EXPECT_EQ(last[21], odd);
    EXPECT_EQ(last[5], written[3]);
    // Engine 2 was never written, so its slot is empty.
    EXPECT_FALSE(last[2]);
}

// Engine 3's lines run host not found, waiting, answered 301, waiting. Waiting lines are no
// outcome, so answered 301 is its last.
TEST(RunHistory, TheLatestLineOfEachEngineCounts)
{
    TempFolder folder;
    store::Database db(folder / "orlavo.db");
    EXPECT_FALSE(readLastOutcomes(db)[1]); // no history yet
    appendHistory(db, {entry(3, Outcome::HostNotFound)});
    appendHistory(db, {entry(7, Outcome::Answered, 200), entry(3, Outcome::Waiting)});
    appendHistory(db, {entry(3, Outcome::Answered, 301)});
    appendHistory(db, {entry(3, Outcome::Waiting)});
    const auto last = readLastOutcomes(db);
    ASSERT_TRUE(last[3]);
    EXPECT_EQ(last[3]->outcome, Outcome::Answered);
    EXPECT_EQ(last[3]->httpStatus, 301);
    // The time is shown as date and minutes, without seconds or offset.
    EXPECT_EQ(lastRunText(*last[3]), "Last run 2026-12-16 10:42: answered 301");
    HistoryEntry failed = entry(3, Outcome::HostNotFound);
    EXPECT_EQ(lastRunText(failed), "Last run 2026-12-16 10:42: host not found");
    failed.outcome = Outcome::ConnectionFailed;
    failed.detail = "connection refused";
    // A failure's detail follows its outcome after a colon.
    EXPECT_EQ(lastRunText(failed), "Last run 2026-12-16 10:42: connection failed: connection refused");
    ASSERT_TRUE(last[7]);
    EXPECT_EQ(last[7]->outcome, Outcome::Answered);
}

// Damaged history files of earlier versions: what is whole is read, nothing else.
TEST(RunHistory, DamagedLinesAreSkipped)
{
    const std::string good3 = historyLine(entry(3, Outcome::Answered, 200));
    const std::string good4 = historyLine(entry(4, Outcome::TimedOut));
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<int> found;
    };
    // Only lines that end in a line break count: cutting the last line anywhere, even just its
    // final LF, drops only that line. A garbage line with an open quote ends at its own line break
    // and does not swallow the good line after it. Lines with the wrong field count, engine 33 or
    // an unknown outcome give nothing. Older eight-field lines with LF-only endings are still
    // read.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"header only", std::string(historyHeader), {}},
        {"last line cut inside a field", good3 + good4.substr(0, good4.size() - 5), {3}},
        {"last line cut before its line break", good3 + good4.substr(0, good4.size() - 2), {3}},
        {"last line complete but for LF", good3 + good4.substr(0, good4.size() - 1), {3}},
        {"no line break at all", good3.substr(0, good3.size() - 2), {}},
        {"garbage between", good3 + "\x01\xff garbage, \"open\r\n" + good4, {3, 4}},
        {"wrong field count", good3 + "\"2026-12-16 10:42:00\",\"p\",\"4\"\r\n", {3}},
        {"engine out of range",
         "\"2026-12-16 10:42:00\",\"p\",\"33\",\"E\",\"answered\",\"200\",\"1\",\"a\"\r\n", {}},
        {"unknown outcome",
         "\"2026-12-16 10:42:00\",\"p\",\"4\",\"E\",\"fine\",\"200\",\"1\",\"a\"\r\n", {}},
        {"a line far too long", good3 + "\"" + std::string(200000, 'x') + "\"\r\n" + good4, {3, 4}},
        {"LF only line ends", "\"2026-12-16 10:42:00\",\"p\",\"4\",\"E\",\"answered\",\"200\",\"1\",\"a\"\n", {4}},
        // Whole, though its project ends where a newer line's time would.
        {"older line, project of three letters",
         "\"2026-12-16 10:42:00\",\"abc\",\"4\",\"E\",\"answered\",\"200\",\"1\",\"a\"\r\n", {4}},
        {"project with quotes and commas",
         historyLine([] { auto e = entry(12, Outcome::Answered, 200); e.projectFile = "/a\",\"7\",\"b.orl"; return e; }()), {12}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is overwritten for each case.
        const auto file = folder / "runs.csv";
        writeBytes(file, c.bytes);
        std::vector<int> found;
        // The file overload of readHistory, as opposed to the database overload used above.
        readHistory(file, [&](HistoryEntry&& e) { found.push_back(e.engineNumber); });
        EXPECT_EQ(found, c.found);
    }
}

// A long, messy history moved into the database gives every engine the
// last outcome a plain forward scan of the file finds.
TEST(RunHistory, AMovedInHistoryGivesWhatAForwardScanGives)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    // Fixed seed, so every run builds the same files.
    std::mt19937 random(12);
    for (int round = 0; round < 4; ++round) {
        std::string bytes(historyHeader);
        // In rounds 2 and 3 engine numbers stop at 31, so engine 32 never appears and both sides
        // must leave it empty.
        const int engines = round < 2 ? 32 : 31; // one engine never seen
        for (int i = 0; i < 3000; ++i) {
            // One line in four is a waiting line, which neither side may count as an outcome.
            HistoryEntry e = entry(1 + static_cast<int>(random() % engines),
                                   random() % 4 == 0 ? Outcome::Waiting : Outcome::HttpError,
                                   400 + static_cast<int>(random() % 100));
            // Final addresses of 0 to 299 bytes vary the line lengths.
            e.finalAddress = std::string(random() % 300, 'a');
            bytes += historyLine(e);
            // About one line in 50 is followed by a junk line of up to 89999 commas, which must be
            // skipped without harming its neighbours.
            if (random() % 50 == 0)
                bytes += std::string(random() % 90000, ',') + "\r\n";
        }
        // Odd rounds end with the first 40 bytes of a line for engine 9; being cut short, it must
        // not count as engine 9's outcome.
        if (round % 2 == 1)
            bytes += historyLine(entry(9, Outcome::Answered, 200)).substr(0, 40);
        writeBytes(file, bytes);
        // A fresh database for each round, so no round sees an earlier round's import.
        store::Database db(folder / ("orlavo" + std::to_string(round) + ".db"));
        store::importOldFiles(db, {{store::OldFileKind::RunHistory, file}}, 0);
        EXPECT_EQ(readLastOutcomes(db), lastByForwardScan(bytes)) << round;
    }
}

// A line too long for the readers of a file would lose the whole entry: in
// an export the longest texts give way instead, addresses whole, titles cut.
TEST(RunHistory, ExportedLinesStayWithinReach)
{
    // 70 KiB, more than a whole exported line may hold.
    const std::string huge(70 * 1024, 'x');
    std::string title = "T";
    for (int i = 0; i < 40000; ++i)
        title += "\xc3\xa9"; // é: cut between its two bytes, the whole letter goes
    struct Case
    {
        const char* name;
        int engine;
        std::function<void(HistoryEntry&)> make;
        std::function<void(HistoryEntry&)> kept;
    };
    // Sixty KiB of quotes double in quoting, so the request is dropped whole. When both request
    // and final address are too long, both are dropped, never cut. The title and detail are cut
    // instead: "\r\n" + "T" is 3 bytes, and 1021 more bytes would end inside a two-byte letter, so
    // that letter is dropped and 1023 bytes remain. The detail keeps 1024 of its backslashes.
    const std::vector<Case> cases = {
        {"a long request", 6, [&](HistoryEntry& e) { e.request = "http://e6.test/?d=" + std::string(60 * 1024, '"'); },
         [](HistoryEntry& e) { e.request.clear(); }},
        {"a long final address too", 7,
         [&](HistoryEntry& e) {
             e.request = "http://e7.test/?d=" + huge;
             e.finalAddress = "http://e7.test/thanks?" + huge;
         },
         [](HistoryEntry& e) { e.request.clear(); e.finalAddress.clear(); }},
        {"a server's endless title", 8, [&](HistoryEntry& e) { e.title = "\r\n" + title; e.detail = std::string(70000, '\\'); },
         [&](HistoryEntry& e) {
             e.title = e.title.substr(0, 1023);
             e.detail = std::string(1024, '\\');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryEntry written = entry(c.engine, Outcome::HttpError, 500);
        // A site address is set so the check also shows it survives the shortening.
        written.siteAddress = "http://a.test/";
        c.make(written);
        HistoryEntry expected = written;
        c.kept(expected);
        const std::string line = historyLine(written);
        // Each exported line fits within MaxHistoryLineLength, whatever the input.
        EXPECT_LE(line.size(), MaxHistoryLineLength);
        // Removes the final LF before parsing; the result must equal the entry with only the
        // listed fields shortened.
        EXPECT_EQ(parseHistoryLine(std::string_view(line).substr(0, line.size() - 1)), expected);
    }
}
