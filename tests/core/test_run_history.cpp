// The run history: one line per engine as it ends, read back for the last
// outcome of each engine; lines cut short by a crash are skipped, never
// spreading to their neighbours.
#include "core/files/file_error.h"
#include "core/run/run_history.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlavo;

namespace {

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

std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The same answer by the plainest means: every line, first to last.
ByEngine<std::optional<HistoryEntry>> lastByForwardScan(const std::string& bytes)
{
    ByEngine<std::optional<HistoryEntry>> last;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos)
            break; // a last line without its line break was cut short
        if (auto e = parseHistoryLine(std::string_view(bytes).substr(start, nl - start)))
            last[e->engineNumber] = *e;
        start = nl + 1;
    }
    return last;
}

} // namespace

TEST(RunHistory, TextsOfAnyKindComeBackFromTheirOwnLine)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    HistoryEntry odd = entry(21, Outcome::ConnectionFailed, 0,
                             "http://x.test/a,b?\"q\"=<script>alert(1)</script>\r\nnext");
    odd.projectFile = "/home/ann/Caf\xc3\xa9, \"new\"\nline\\r.orl";
    odd.name = "alldeal.test ";
    odd.detail = "connection refused";
    odd.kind = RunKind::Resubmit;
    HistoryEntry titled = entry(5, Outcome::HttpError, 404);
    titled.title = "Not \"found\",\r\n here";
    const std::vector<HistoryEntry> written = {
        entry(1, Outcome::Answered, 200, "http://e1.test/thanks"), odd,
        entry(32, Outcome::NotReached), titled};
    for (const HistoryEntry& e : written)
        appendHistory(file, e);

    const std::string bytes = readBytes(file);
    const std::vector<std::string> lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 5u); // the header, then one line each
    EXPECT_EQ(lines[0] + "\n", historyHeader);
    EXPECT_EQ(parseHistoryLine(lines[0]), std::nullopt);
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(parseHistoryLine(lines[i + 1]), written[i]) << i;
    EXPECT_EQ(lines[1],
              "\"2026-12-16T10:42:01+01:00\",\"/home/ann/site.orl\",\"1\",\"Engine 1\",\"answered\","
              "\"200\",\"1234\",\"http://e1.test/thanks\",\"2026-12-16T10:41:59.250+01:00\",\"run\","
              "\"\",\"\"\r");
    // No status is an empty field, not 0.
    EXPECT_NE(lines[3].find("\"not reached (run stopped)\",\"\",\"1234\""), std::string::npos);

    const auto last = readLastOutcomes(file);
    EXPECT_EQ(last[21], odd);
    EXPECT_EQ(last[5], written[3]);
    EXPECT_FALSE(last[2]);
}

TEST(RunHistory, TheLatestLineOfEachEngineCounts)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    EXPECT_FALSE(readLastOutcomes(file)[1]); // no file yet: no history
    appendHistory(file, entry(3, Outcome::HostNotFound));
    appendHistory(file, entry(7, Outcome::Answered, 200));
    appendHistory(file, entry(3, Outcome::Answered, 301));
    const auto last = readLastOutcomes(file);
    ASSERT_TRUE(last[3]);
    EXPECT_EQ(last[3]->outcome, Outcome::Answered);
    EXPECT_EQ(last[3]->httpStatus, 301);
    EXPECT_EQ(lastRunText(*last[3]), "Last run 2026-12-16 10:42: answered 301");
    HistoryEntry failed = entry(3, Outcome::HostNotFound);
    EXPECT_EQ(lastRunText(failed), "Last run 2026-12-16 10:42: host not found");
    failed.outcome = Outcome::ConnectionFailed;
    failed.detail = "connection refused";
    EXPECT_EQ(lastRunText(failed), "Last run 2026-12-16 10:42: connection failed: connection refused");
    ASSERT_TRUE(last[7]);
    EXPECT_EQ(last[7]->outcome, Outcome::Answered);
}

// Damaged histories: what is whole is read, nothing else.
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
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "runs.csv";
        writeBytes(file, c.bytes);
        const auto last = readLastOutcomes(file);
        for (int n = 1; n <= EngineCount; ++n) {
            const bool expected = std::find(c.found.begin(), c.found.end(), n) != c.found.end();
            EXPECT_EQ(last[n].has_value(), expected) << n;
        }
    }
}

// The reader goes backwards in chunks and stops once every engine is seen;
// it must give what a plain forward scan gives, across chunk edges too.
TEST(RunHistory, ReadingBackwardsMatchesReadingForwards)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    std::mt19937 random(12);
    for (int round = 0; round < 6; ++round) {
        std::string bytes(historyHeader);
        const int engines = round < 3 ? 32 : 31; // one engine never seen: the whole file is read
        for (int i = 0; i < 3000; ++i) {
            HistoryEntry e = entry(1 + static_cast<int>(random() % engines), Outcome::HttpError,
                                   400 + static_cast<int>(random() % 100));
            e.finalAddress = std::string(random() % 300, 'a');
            bytes += historyLine(e);
            if (random() % 50 == 0)
                bytes += std::string(random() % 90000, ',') + "\r\n";
        }
        if (round % 2 == 1)
            bytes += historyLine(entry(9, Outcome::Answered, 200)).substr(0, 40);
        writeBytes(file, bytes);
        EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes)) << round;
    }
}

TEST(RunHistory, AnAppendAfterACrashStartsOnItsOwnLine)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    appendHistory(file, entry(3, Outcome::Answered, 200));
    const std::string torn = historyLine(entry(4, Outcome::Answered, 200));
    writeBytes(file, readBytes(file) + torn.substr(0, torn.size() - 4));
    appendHistory(file, entry(5, Outcome::Skipped));
    const auto last = readLastOutcomes(file);
    EXPECT_TRUE(last[3]);
    EXPECT_FALSE(last[4]);
    ASSERT_TRUE(last[5]);
    EXPECT_EQ(last[5]->outcome, Outcome::Skipped);
}

TEST(RunHistory, AHistoryThatCannotBeWrittenOrReadThrows)
{
    TempFolder folder;
    writeBytes(folder / "file", "x");
    // A folder where a file stands: no permission bit helps, root or not.
    EXPECT_THROW(appendHistory(folder / "file" / "runs.csv", entry(1, Outcome::Answered, 200)),
                 FileError);
    std::filesystem::create_directory(folder / "dir");
    EXPECT_THROW(appendHistory(folder / "dir", entry(1, Outcome::Answered, 200)), FileError);
    EXPECT_THROW(readLastOutcomes(folder / "dir"), FileError);
    // The message says why, in plain words.
    const auto reason = [&](const std::filesystem::path& where) -> std::string {
        try {
            appendHistory(where, entry(1, Outcome::Answered, 200));
        } catch (const FileError& error) {
            return error.what();
        }
        return "written";
    };
    EXPECT_EQ(reason(folder / "dir"), "Unable to write to \"" + (folder / "dir").string()
                                          + "\" (a folder stands at that path)");
    EXPECT_NE(reason(folder / "file" / "runs.csv").find("(a file stands where a folder should be)"),
              std::string::npos);
    // A named pipe in its place must not hang the program.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(appendHistory(folder / "pipe", entry(1, Outcome::Answered, 200)), FileError);
    EXPECT_THROW(readLastOutcomes(folder / "pipe"), FileError);
}

// A program killed while it appends leaves every earlier line whole.
TEST(RunHistory, KillingTheWriterLeavesEarlierLinesWhole)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        try {
            for (int i = 0;; ++i) {
                HistoryEntry e = entry(1 + i % 32, Outcome::Answered, 200);
                e.finalAddress = "http://e.test/" + std::to_string(i) + std::string(i % 700, 'x');
                appendHistory(file, e);
            }
        } catch (...) {
        }
        ::_exit(1); // never back into the test runner
    }
    // Let it write a good number of lines, then kill it in the middle of one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code noFileYet;
    while ((std::filesystem::file_size(file, noFileYet) < 2'000'000 || noFileYet)
           && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string bytes = readBytes(file);
    const std::vector<std::string> lines = linesOf(bytes);
    ASSERT_GT(lines.size(), 100u);
    const bool lastIsWhole = bytes.back() == '\n';
    for (std::size_t i = 1; i + (lastIsWhole ? 0 : 1) < lines.size(); ++i) {
        const auto e = parseHistoryLine(lines[i]);
        ASSERT_TRUE(e) << "line " << i;
        // Lines are numbered in the order written: none lost in between.
        EXPECT_EQ(e->finalAddress.substr(0, 14 + std::to_string(i - 1).size()),
                  "http://e.test/" + std::to_string(i - 1));
    }
    // The history goes on where it stopped.
    appendHistory(file, entry(2, Outcome::HostNotFound));
    ASSERT_TRUE(readLastOutcomes(file)[2]);
    EXPECT_EQ(readLastOutcomes(file)[2]->outcome, Outcome::HostNotFound);
}
