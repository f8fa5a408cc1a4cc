// The database shared by processes: a writer waits for another's
// transaction instead of failing, and a writer killed in the middle of one
// leaves the rest whole.
#include "core/indexnow/ledger.h"
#include "core/run/history_store.h"
#include "core/run/last_outcomes.h"
#include "core/store/database.h"
#include "temp_folder.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

using orlavo::store::Database;
namespace fs = std::filesystem;

extern char** environ;

namespace {

pid_t startWriter(const fs::path& db, const char* kind, const std::string& tag, int passes)
{
    const std::string count = std::to_string(passes);
    const char* args[] = {ORLAVO_STORE_WRITER, db.c_str(), kind, tag.c_str(), count.c_str(), nullptr};
    pid_t child = -1;
    EXPECT_EQ(::posix_spawn(&child, ORLAVO_STORE_WRITER, nullptr, nullptr, const_cast<char**>(args), environ), 0);
    return child;
}

int waitFor(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::int64_t count(Database& db, const std::string& query)
{
    return db.sql().execAndGet(query).getInt64();
}

// Starts a writer of `kind` on a new database, kills it once `written`
// counts `enough` (most likely in the middle of its next transaction), and
// checks that the database it leaves is whole.
void killWriterWhenItHasWritten(const fs::path& file, const char* kind, const char* tag, const char* written,
                                std::int64_t enough)
{
    { Database made(file); }
    const pid_t writer = startWriter(file, kind, tag, 0);
    Database db(file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count(db, written) < enough && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(writer, SIGKILL);
    const int status = waitFor(writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    Database after(file);
    EXPECT_EQ(after.sql().execAndGet("PRAGMA integrity_check").getString(), "ok");
    SQLite::Statement dangling(after.sql(), "PRAGMA foreign_key_check");
    EXPECT_FALSE(dangling.executeStep());
}

} // namespace

TEST(StoreProcesses, AWriterWaitsForAnothersTransactionAndNothingIsLost)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    Database db(file);
    db.sql().exec("BEGIN IMMEDIATE");
    const pid_t other = startWriter(file, "history", "other", 20);
    // The other process starts and waits on our lock while we write.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    orlavo::HistoryWriter writer(db.sql());
    orlavo::HistoryEntry e;
    e.runId = "ours";
    e.time = "2026-12-17T10:00:00+01:00";
    e.projectFile = "/ours.orl";
    e.name = "Engine 1";
    for (int engine = 1; engine <= 32; ++engine) {
        e.engineNumber = engine;
        writer.add(e, e.runId);
    }
    db.sql().exec("COMMIT");
    const int status = waitFor(other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(count(db, "SELECT count(*) FROM run_outcomes o JOIN runs r ON r.id = o.run_id "
                        "WHERE r.project_file = '/other.orl'"),
              20 * 32);
    EXPECT_EQ(count(db, "SELECT count(*) FROM run_outcomes o JOIN runs r ON r.id = o.run_id "
                        "WHERE r.project_file = '/ours.orl'"),
              32);
}

TEST(StoreProcesses, AWriterKilledMidTransactionLeavesTheRestWhole)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    killWriterWhenItHasWritten(file, "history", "killed", "SELECT count(*) FROM runs", 200);
    Database after(file);
    // Every pass is whole, and they follow each other without a gap.
    std::map<std::string, int> lines;
    orlavo::readHistory(after, [&](orlavo::HistoryEntry&& e) { ++lines[e.runId]; });
    ASSERT_GE(lines.size(), 200u);
    for (std::size_t pass = 0; pass < lines.size(); ++pass)
        EXPECT_EQ(lines["killed-" + std::to_string(pass)], 32) << pass;
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(count(after, "SELECT count(*) FROM runs")));
    // And it takes new records.
    orlavo::HistoryEntry next;
    next.runId = "next";
    next.engineNumber = 1;
    orlavo::appendHistory(after, {next});
    EXPECT_TRUE(orlavo::readLastOutcomes(after)[1]);
}

TEST(StoreProcesses, AWriterKilledInTheMiddleOfALargeSendLeavesWholeSends)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    killWriterWhenItHasWritten(file, "sends", "site", "SELECT count(*) FROM indexnow_sends", 2);
    Database after(file);
    // Every request kept is whole: its addresses, their pages and their receipts.
    const std::int64_t sends = count(after, "SELECT count(*) FROM indexnow_sends");
    ASSERT_GE(sends, 2);
    EXPECT_EQ(count(after, "SELECT count(*) FROM indexnow_sends WHERE url_count <> 10000"), 0);
    EXPECT_EQ(count(after, "SELECT count(*) FROM indexnow_send_addresses"), sends * 10000);
    EXPECT_EQ(count(after, "SELECT count(*) FROM indexnow_send_addresses WHERE page_id IS NULL"), 0);
    EXPECT_EQ(count(after, "SELECT count(*) FROM pages"), sends * 10000);
    EXPECT_EQ(count(after, "SELECT count(*) FROM indexnow_received"), sends * 10000);
    // And it takes new records.
    orlavo::indexnow::LedgerRecord next;
    next.endpoint = "https://api.indexnow.org/indexnow";
    next.host = "site.example";
    next.answerClass = orlavo::indexnow::AnswerClass::Received;
    next.urlDigests = {orlavo::indexnow::urlDigest("https://site.example/next")};
    next.urlCount = 1;
    orlavo::indexnow::recordSend(after, next, {"https://site.example/next"});
    EXPECT_EQ(count(after, "SELECT count(*) FROM indexnow_sends"), sends + 1);
}
