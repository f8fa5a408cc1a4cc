// The first start with the database: the files earlier versions kept are
// moved in whole or not at all, then set aside; a failed move leaves them
// untouched and the program reading them.
#include "core/google/quota_ledger.h"
#include "core/indexnow/ledger.h"
#include "core/run/history_store.h"
#include "core/run/run_history.h"
#include "core/site_check/check_store.h"
#include "core/store/old_files.h"
#include "core/store/store_opening.h"
#include "temp_folder.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

using namespace orlavo;
using store::Database;
namespace fs = std::filesystem;

namespace {

// A fixed import time; the ledger fixtures are stamped a few seconds to minutes before it.
constexpr std::int64_t Now = 1'800'000'000;

HistoryEntry entry(std::string runId, int engine, Outcome outcome)
{
    HistoryEntry e;
    e.runId = std::move(runId);
    // The last digit of the time comes from the engine number mod 10. Status is 200 only for
    // Answered, and the title's quotes and CRLF test escaping.
    e.time = "2026-12-16T10:42:0" + std::to_string(engine % 10) + "+01:00";
    e.projectFile = "/home/ann/site.orl";
    e.engineNumber = engine;
    e.name = "Engine " + std::to_string(engine);
    e.outcome = outcome;
    e.httpStatus = outcome == Outcome::Answered ? 200 : 0;
    e.durationMs = 1234;
    e.title = "Thanks, \"friend\"\r\nbye";
    return e;
}

// runs.csv of every form a history line has had, a hostile line and a last line cut short.
std::string historyFixture()
{
    std::string text(historyHeader);
    text += historyLine(entry("2026-12-16T10:41:59.250+01:00", 1, Outcome::Answered));
    text += historyLine(entry("2026-12-16T10:41:59.250+01:00", 2, Outcome::Waiting));
    // Eight fields: before runs had ids; twelve: before requests were kept.
    text += "\"2026-12-15 09:00:00\",\"/home/ann/old.orl\",\"3\",\"E3\",\"answered\",\"200\",\"10\",\"http://a/\"\r\n";
    text += "\"2026-12-15 09:00:01\",\"/home/ann/old.orl\",\"4\",\"E4\",\"host not found\",\"0\",\"10\",\"\"\r\n";
    text += "\"2026-12-15T10:00:00+01:00\",\"/home/ann/p.orl\",\"5\",\"E5\",\"answered\",\"301\",\"7\",\"http://b/\","
            "\"2026-12-15T09:59:59.000+01:00\",\"resubmit\",\"\",\"T\"\r\n";
    // An unclosed quote followed by 300 control bytes.
    text += "\"2026-12-16\",\"p\",\"99\",\"" + std::string(300, '\x01') + "\r\n";
    text += historyLine(entry("2026-12-16T11:00:00.000+01:00", 6, Outcome::Answered)).substr(0, 40);
    return text;
}

// Builds a ledger record with status 200 when Received, otherwise 429. URLs are kept only as
// digests, and urlCount is their number.
indexnow::LedgerRecord send(std::int64_t at, indexnow::AnswerClass answer, std::vector<std::string> urls)
{
    indexnow::LedgerRecord r;
    r.time = indexnow::Seconds(std::chrono::seconds(at));
    r.endpoint = "https://api.indexnow.org/indexnow";
    r.host = "example.org";
    r.status = answer == indexnow::AnswerClass::Received ? 200 : 429;
    r.answerClass = answer;
    for (const std::string& url : urls)
        r.urlDigests.push_back(indexnow::urlDigest(url));
    r.urlCount = urls.size();
    return r;
}

void writeOldFiles(const fs::path& folder)
{
    writeBytes(folder / "runs.csv", historyFixture());
    writeBytes(folder / "runs.csv.last", "orlavo last outcomes 1\n");
    const std::string received = indexnow::formatLedgerLine(
        send(Now - 60, indexnow::AnswerClass::Received, {"https://example.org/a", "https://example.org/b"}));
    const std::string refused =
        indexnow::formatLedgerLine(send(Now - 30, indexnow::AnswerClass::TooManyRequests, {"https://example.org/c"}));
    writeBytes(folder / "indexnow-ledger.tsv",
               received + "\n" + "indexnow0\tan older form\n" + refused + "\n" + received.substr(0, received.size() - 3));
    writeBytes(folder / "inspection-ledger.tsv",
               google::formatQuotaLine("sc-domain:example.org", indexnow::Seconds(std::chrono::seconds(Now - 5))) + "\n"
                   + google::formatQuotaLine("sc-domain:example.org", indexnow::Seconds(std::chrono::seconds(Now - 4)))
                   + "\n" + "inspect1\tcut");
    // a, then b in upper case with port 443 and two reasons, then c with a time that is not a
    // number, which is refused.
    writeBytes(folder / "site-check.csv",
               std::to_string(Now - 100) + ",https://example.org/a,ready\n" + std::to_string(Now - 100)
                   + ",HTTPS://EXAMPLE.ORG:443/b,not ready,blocked by robots.txt line 2,noindex\n"
                   + "yesterday,https://example.org/c,ready\n");
}

std::int64_t count(Database& db, const std::string& query)
{
    // Reads the first column of the first row as a 64-bit number.
    return db.sql().execAndGet(query).getInt64();
}

std::vector<HistoryEntry> entriesOf(Database& db)
{
    std::vector<HistoryEntry> entries;
    // Reads the history from the database with the same callback form the file reader uses.
    readHistory(db, [&](HistoryEntry&& e) { entries.push_back(std::move(e)); });
    return entries;
}

} // namespace

TEST(StoreImport, EveryOldFileMovesInOnceAndIsSetAside)
{
    TempFolder folder;
    writeOldFiles(folder.path());
    std::vector<HistoryEntry> fromFile;
    readHistory(folder / "runs.csv", [&](HistoryEntry&& e) { fromFile.push_back(std::move(e)); });
    ASSERT_EQ(fromFile.size(), 5u);

    store::OpenedStore opened = store::openStore(folder.path(), Now);
    ASSERT_TRUE(opened.database);
    EXPECT_EQ(opened.problem, "");
    // 11 records = 5 history + 2 IndexNow sends + 2 inspections + 2 site checks; 6 damaged = 2 + 2
    // + 1 + 1.
    EXPECT_NE(opened.notice.find("moved 11 records from runs.csv, indexnow-ledger.tsv, inspection-ledger.tsv, "
                                 "site-check.csv"),
              std::string::npos)
        << opened.notice;
    EXPECT_NE(opened.notice.find("(6 damaged lines skipped)"), std::string::npos) << opened.notice;
    Database& db = *opened.database;

    EXPECT_EQ(entriesOf(db), fromFile);
    // The two old lines were one run of their project, as the report grouped them.
    EXPECT_EQ(count(db, "SELECT count(*) FROM runs WHERE project_file = '/home/ann/old.orl'"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM runs WHERE keyed = 0"), 1);

    EXPECT_EQ(count(db, "SELECT count(*) FROM indexnow_sends"), 2);
    // The latest received send that named b's digest; it was sent at Now - 60.
    SQLite::Statement lastReceived(db.sql(), "SELECT s.sent_at FROM indexnow_send_addresses a JOIN indexnow_sends s "
                                             "ON s.id = a.send_id WHERE a.digest = ? AND s.received = 1 "
                                             "ORDER BY a.send_id DESC LIMIT 1");
    lastReceived.bind(1, static_cast<std::int64_t>(indexnow::urlDigest("https://example.org/b")));
    ASSERT_TRUE(lastReceived.executeStep());
    EXPECT_EQ(lastReceived.getColumn(0).getInt64(), Now - 60);
    // The 429 send is stored as not received, with its answer class.
    EXPECT_EQ(count(db, "SELECT count(*) FROM indexnow_sends WHERE answer_class = 'too-many-requests' AND received = 0"), 1);

    EXPECT_EQ(count(db, "SELECT count(*) FROM google_inspections WHERE property = 'sc-domain:example.org'"), 2);

    // Pages a and b (b normalized from its upper-case form) share one site row; c was refused.
    EXPECT_EQ(count(db, "SELECT count(*) FROM pages"), 2);
    EXPECT_EQ(count(db, "SELECT count(*) FROM sites WHERE scheme = 'https' AND host = 'example.org' AND port = 443"), 1);
    SQLite::Statement reasons(db.sql(), "SELECT r.reason FROM site_check_reasons r JOIN site_checks c ON c.id = r.check_id "
                                        "JOIN pages p ON p.id = c.page_id WHERE p.address = 'https://example.org/b' "
                                        "AND c.readiness = 'not ready' ORDER BY r.position");
    std::vector<std::string> got;
    while (reasons.executeStep())
        got.push_back(reasons.getColumn(0).getString());
    EXPECT_EQ(got, (std::vector<std::string>{"blocked by robots.txt line 2", "noindex"}));

    // Each imported file is renamed with an .imported suffix.
    for (const char* name : {"runs.csv", "indexnow-ledger.tsv", "inspection-ledger.tsv", "site-check.csv"}) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
        EXPECT_TRUE(fs::exists(folder / (std::string(name) + ".imported"))) << name;
    }
    EXPECT_TRUE(fs::exists(folder / "runs.csv.last"));

    // A file the database has taken is not taken twice, even when its renaming failed.
    fs::copy_file(folder / "runs.csv.imported", folder / "runs.csv");
    // The copy stands in for a rename that failed; importing the folder's files again adds
    // nothing.
    const store::ImportCounts again = store::importOldFiles(db, store::oldFilesIn(folder.path()), Now);
    EXPECT_EQ(again.records, 0u);
    EXPECT_EQ(entriesOf(db).size(), fromFile.size());
}

TEST(StoreImport, AFailedMoveLeavesTheFilesAndShowsThemReadOnly)
{
    TempFolder folder;
    writeOldFiles(folder.path());
    const std::string history = readBytes(folder / "runs.csv");
    // Sparse: huge on paper, nothing on disk.
    fs::resize_file(folder / "inspection-ledger.tsv", store::MaxOldFileSize + 1);

    store::OpenedStore opened = store::openStore(folder.path(), Now);
    EXPECT_NE(opened.problem.find("could not be moved into \"" + (folder / "orlavo.db").string() + "\""),
              std::string::npos)
        << opened.problem;
    EXPECT_NE(opened.problem.find("inspection-ledger.tsv\" is too large to be a Google quota ledger"), std::string::npos)
        << opened.problem;
    // Nothing moved, so there is no notice, and runs.csv keeps its bytes and its name.
    EXPECT_EQ(opened.notice, "");
    EXPECT_EQ(readBytes(folder / "runs.csv"), history);
    EXPECT_FALSE(fs::exists(folder / "runs.csv.imported"));

    // What the files hold is shown; nothing new is written anywhere.
    Database& shown = *opened.database;
    // The 5 entries come from the old files, and the store refuses writes.
    EXPECT_EQ(entriesOf(shown).size(), 5u);
    EXPECT_FALSE(shown.writable());
    try {
        appendHistory(shown, {entry("2026-12-17T10:00:00.000+01:00", 1, Outcome::Answered)});
        ADD_FAILURE() << "wrote to a store that refuses writes";
    } catch (const store::DatabaseError& error) {
        // The refused write throws with exactly the problem text openStore gave.
        EXPECT_EQ(std::string(error.what()), opened.problem);
    }
    // Opened directly, the file has no outcomes and no imported-file rows: the failed move left
    // nothing behind.
    Database onDisk(folder / "orlavo.db");
    EXPECT_EQ(count(onDisk, "SELECT count(*) FROM run_outcomes"), 0);
    EXPECT_EQ(count(onDisk, "SELECT count(*) FROM imported_files"), 0);
}

TEST(StoreImport, ADatabaseThatCannotBeOpenedLeavesTheProgramWorking)
{
    TempFolder folder;
    // A folder where the database file should be makes the database impossible to open.
    fs::create_directory(folder / "orlavo.db");
    writeBytes(folder / "runs.csv", historyFixture());

    store::OpenedStore opened = store::openStore(folder.path(), Now);
    EXPECT_NE(opened.problem.find("\"" + (folder / "orlavo.db").string() + "\" is a folder"), std::string::npos)
        << opened.problem;
    // A store object is still returned; it reads the 5 entries from runs.csv, refuses writes and
    // leaves the file in place.
    ASSERT_TRUE(opened.database);
    EXPECT_EQ(entriesOf(*opened.database).size(), 5u);
    EXPECT_THROW(appendHistory(*opened.database, {entry("r", 1, Outcome::Answered)}), store::DatabaseError);
    EXPECT_TRUE(fs::exists(folder / "runs.csv"));
}
