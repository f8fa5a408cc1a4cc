// The run history: one line per engine as it ends, read back for the last
// outcome of each engine; lines cut short by a crash are skipped, never
// spreading to their neighbours.
#include "core/files/file_error.h"
#include "core/run/last_outcomes.h"
#include "core/run/run_history.h"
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
    odd.request = "http://x.test/add?url=http%3A%2F%2Fa.test&email=ann%40b.test&t=\"x\",y\r\n";
    odd.siteAddress = "http://a.test/,\"q\"";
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
              "\"\",\"\",\"\",\"\"\r");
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
        // Whole, though its project ends where a newer line's time would.
        {"older line, project of three letters",
         "\"2026-12-16 10:42:00\",\"abc\",\"4\",\"E\",\"answered\",\"200\",\"1\",\"a\"\r\n", {4}},
        {"project with quotes and commas",
         historyLine([] { auto e = entry(12, Outcome::Answered, 200); e.projectFile = "/a\",\"7\",\"b.orl"; return e; }()), {12}},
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

// The requests carry the user's e-mail and the like: the file is the user's
// alone. A line too long for the readers would lose the whole entry: the
// longest texts give way instead, addresses whole, titles cut.
TEST(RunHistory, RequestsAreKeptPrivatelyAndLinesWithinReach)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    HistoryEntry sent = entry(4, Outcome::Answered, 200);
    sent.request = "http://e4.test/add?email=ann%40example.com";
    sent.siteAddress = "http://a.test/";
    appendHistory(file, sent);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // One left readable by others (a copy, a restore) is made private again.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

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
        written.siteAddress = "http://a.test/";
        c.make(written);
        appendHistory(file, written);
        HistoryEntry expected = written;
        c.kept(expected);
        EXPECT_LE(historyLine(written).size(), MaxHistoryLineLength);
        EXPECT_EQ(readLastOutcomes(file)[c.engine], expected);
    }
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto last = readLastOutcomes(file);
    EXPECT_EQ(last[4], sent);
    EXPECT_EQ(engineOutcome(*last[4]).request, sent.request);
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

namespace {

// A history in which engines 1 to 20 ran long ago (their lines lie far
// below the end), 21 to 30 ran often since, and 31 and 32 never ran.
std::string longHistory()
{
    std::string bytes(historyHeader);
    for (int n = 1; n <= 20; ++n) {
        bytes += historyLine(entry(n, Outcome::Waiting));
        bytes += historyLine(entry(n, n % 2 ? Outcome::Answered : Outcome::HostNotFound, n % 2 ? 200 : 0));
    }
    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i)
        bytes += historyLine(entry(21 + static_cast<int>(random() % 10), Outcome::HttpError, 404,
                                   "http://e.test/" + std::to_string(i)));
    return bytes;
}

// The index text with engine `number`'s line replaced.
std::string withEngineLine(const std::string& index, int number, const std::string& line)
{
    const std::string start = "\n" + std::to_string(number) + " ";
    const std::size_t at = index.find(start) + 1;
    return index.substr(0, at) + line + index.substr(index.find('\n', at));
}

std::string engineLine(const std::string& index, int number)
{
    const std::string start = "\n" + std::to_string(number) + " ";
    const std::size_t at = index.find(start) + 1;
    return index.substr(at, index.find('\n', at) - at);
}

std::uint64_t engineOffset(const std::string& index, int number)
{
    return std::stoull(engineLine(index, number).substr(std::to_string(number).size() + 1));
}

} // namespace

// The index beside the history spares reading it all; after each read it
// covers what the history holds, and lines added since are read on top.
TEST(RunHistoryIndex, FollowsTheHistory)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    std::string bytes = longHistory();
    writeBytes(file, bytes);
    EXPECT_FALSE(std::filesystem::exists(lastOutcomesIndexFile(file)));
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes));
    const std::string index = readBytes(lastOutcomesIndexFile(file));
    EXPECT_EQ(index.substr(0, index.find('\n')), "orlavo last outcomes 1");
    EXPECT_EQ(engineLine(index, 32), "32 -");
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes)); // through the index

    // A run that adds engines old and new, one of them never ran before.
    for (const HistoryEntry& e : {entry(4, Outcome::Answered, 301), entry(31, Outcome::TimedOut),
                                  entry(22, Outcome::Skipped)}) {
        appendHistory(file, e);
        bytes += historyLine(e);
        EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes));
    }
    EXPECT_NE(readBytes(lastOutcomesIndexFile(file)), index);
    // A line cut short at the end, then closed by the next append.
    const std::string torn = historyLine(entry(32, Outcome::Answered, 200));
    writeBytes(file, bytes + torn.substr(0, 30));
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes));
    appendHistory(file, entry(1, Outcome::TimedOut));
    bytes = readBytes(file);
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes));
    EXPECT_FALSE(readLastOutcomes(file)[32]);

    // The history made shorter, or replaced by another file.
    bytes = std::string(historyHeader) + historyLine(entry(2, Outcome::Answered, 200));
    writeBytes(file, bytes);
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes));
    bytes = longHistory() + historyLine(entry(32, Outcome::Answered, 204));
    writeBytes(folder / "other.csv", bytes);
    std::filesystem::rename(folder / "other.csv", file);
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(bytes));
}

// Whatever the index holds, the answers are the history's: an index that
// does not read back exactly, does not belong to this history or names a
// line the history does not hold there is made anew.
TEST(RunHistoryIndex, AnIndexThatDisagreesIsMadeAnew)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    const std::string bytes = longHistory();
    writeBytes(file, bytes);
    const auto truth = lastByForwardScan(bytes);
    readLastOutcomes(file);
    const std::string good = readBytes(lastOutcomesIndexFile(file));
    const std::uint64_t at5 = engineOffset(good, 5);
    const std::uint64_t at22 = engineOffset(good, 22);
    // An older line of engine 22, inside the stretch the reader checks.
    const std::uint64_t older22 = bytes.rfind('\n', bytes.rfind("\"22\",\"Engine 22\"", at22 - 1)) + 1;
    ASSERT_LT(at22 - older22, 2000u);
    const std::string historyLineOfIndex = good.substr(good.find('\n') + 1, good.find('\n', good.find('\n') + 1) - good.find('\n') - 1);
    const auto withHistoryLine = [&](const std::string& line) {
        return std::string("orlavo last outcomes 1\n") + line + good.substr(good.find('\n', good.find('\n') + 1));
    };
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const std::string size = std::to_string(bytes.size());
    const std::string ids = std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
    ASSERT_EQ(historyLineOfIndex, "history " + size + " " + ids);

    const struct
    {
        const char* name;
        std::string index;
    } cases[] = {
        {"empty", ""},
        {"bytes of anything", std::string("\x00\xff\x01 garbage\n", 13)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"last line break missing", good.substr(0, good.size() - 1)},
        {"line ends CR LF", withEngineLine(good, 5, engineLine(good, 5) + "\r")},
        {"another tag", "orlavo last outcomes 2" + good.substr(good.find('\n'))},
        {"another file", withHistoryLine("history " + size + " " + std::to_string(info.st_dev) + " "
                                         + std::to_string(info.st_ino + 1))},
        {"longer than the history", withHistoryLine("history " + std::to_string(bytes.size() + 100) + " " + ids)},
        {"size with a sign", withHistoryLine("history +" + size + " " + ids)},
        {"offset in the middle of a line", withEngineLine(good, 5, "5 " + std::to_string(at5 + 3))},
        {"offset of another engine's line", withEngineLine(good, 5, "5 " + std::to_string(engineOffset(good, 6)))},
        {"offset of a queued line", withEngineLine(good, 5, "5 " + std::to_string(bytes.rfind('\n', at5 - 2) + 1))},
        {"offset with a leading zero", withEngineLine(good, 5, "5 0" + std::to_string(at5))},
        {"offset past the end", withEngineLine(good, 5, "5 99999999999999999999")},
        {"negative offset", withEngineLine(good, 5, "5 -1")},
        {"engine said never to have run", withEngineLine(good, 22, "22 -")},
        {"an older line of an engine met near the end", withEngineLine(good, 22, "22 " + std::to_string(older22))},
        {"an engine that never ran given a line", withEngineLine(good, 32, "32 " + std::to_string(at5))},
        {"engines out of order", withEngineLine(withEngineLine(good, 5, engineLine(good, 6)), 6, engineLine(good, 5))},
        {"a line too many", good + "33 -\n"},
        {"too large to be one", good + std::string(8000, '#')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(lastOutcomesIndexFile(file), c.index);
        EXPECT_EQ(readLastOutcomes(file), truth);
        EXPECT_EQ(readBytes(lastOutcomesIndexFile(file)), good);
    }
    // Copied over in place (same file, same length), with other lines: the
    // stretch near the end no longer agrees with the index, so what it says
    // of the lines below is not believed either (engine 32 ran there now).
    writeBytes(lastOutcomesIndexFile(file), good);
    std::string copied = bytes;
    const auto renumber = [&](std::size_t from, const std::string& was, const std::string& now) {
        const std::size_t at = copied.find("\"" + was + "\",\"Engine " + was + "\"", from);
        ASSERT_NE(at, std::string::npos);
        copied.replace(at, 2 * now.size() + 12, "\"" + now + "\",\"Engine " + now + "\"");
    };
    std::size_t firstOfTheMany = 0; // past the header and the 40 lines of engines 1 to 20
    for (int i = 0; i < 41; ++i)
        firstOfTheMany = bytes.find('\n', firstOfTheMany) + 1;
    const auto many = parseHistoryLine(bytes.substr(firstOfTheMany, bytes.find('\n', firstOfTheMany) - firstOfTheMany));
    ASSERT_TRUE(many);
    renumber(firstOfTheMany, std::to_string(many->engineNumber), "32");
    renumber(at22, "22", "23");
    ASSERT_EQ(copied.size(), bytes.size());
    writeBytes(file, copied);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    ASSERT_EQ(std::to_string(info.st_dev) + " " + std::to_string(info.st_ino), ids);
    EXPECT_EQ(readLastOutcomes(file), lastByForwardScan(copied));
    EXPECT_TRUE(readLastOutcomes(file)[32]);
    writeBytes(file, bytes);

    // Not a file at all: read past, never waited on.
    std::filesystem::remove(lastOutcomesIndexFile(file));
    ASSERT_EQ(::mkfifo(lastOutcomesIndexFile(file).c_str(), 0600), 0);
    EXPECT_EQ(readLastOutcomes(file), truth);
    std::filesystem::remove(lastOutcomesIndexFile(file));
    std::filesystem::create_directory(lastOutcomesIndexFile(file));
    EXPECT_EQ(readLastOutcomes(file), truth);
}
