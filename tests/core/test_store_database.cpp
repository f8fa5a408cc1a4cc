// The database: made private, brought up to date step by step, and every
// file that is not a usable database refused with a message naming it.
#include "core/store/database.h"
#include "core/store/schema.h"
#include "temp_folder.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <sys/stat.h>

using orlavo::store::Database;
using orlavo::store::DatabaseError;
namespace fs = std::filesystem;

namespace {

using Reason = DatabaseError::Reason;

// Returns only the permission bits (mask 0777 drops the file-type bits). A failing stat fails the
// test but still returns.
unsigned modeOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

bool hasTable(Database& db, const std::string& name)
{
    return db.sql().tableExists(name);
}

// The error opening `file` gives; fails the test when it opens.
DatabaseError openError(const fs::path& file, std::chrono::milliseconds timeout = Database::DefaultBusyTimeout)
{
    // Lets the caller keep checking: when the open succeeds, the test is marked failed and a blank
    // error of reason Other comes back.
    try {
        Database db(file, timeout);
    } catch (const DatabaseError& error) {
        return error;
    }
    ADD_FAILURE() << "opened " << file;
    return {Reason::Other, ""};
}

// Sets the process umask to 0 for its lifetime and restores the old mask when destroyed. Without
// it, a default umask could make new files private by itself, and a 0600 result would prove
// nothing.
class UmaskZero
{
public:
    UmaskZero() : m_old(::umask(0)) {}
    ~UmaskZero() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST(StoreDatabase, NewDatabaseIsPrivateCurrentAndInWalMode)
{
    TempFolder folder;
    const fs::path file = orlavo::store::databaseFile(folder / "data/orlavo2000");
    UmaskZero openToAll;
    Database db(file);

    // Even with umask 0, the database file comes out owner-only.
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(db.version(), orlavo::store::latestVersion());
    EXPECT_EQ(db.sql().execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(db.sql().execAndGet("PRAGMA foreign_keys").getInt(), 1);
    for (const char* table : {"sites", "pages", "site_checks", "indexnow_sends", "indexnow_send_addresses",
                              "google_inspections", "runs", "run_outcomes", "engine_quotas", "engine_page_facts"}) {
        EXPECT_TRUE(hasTable(db, table)) << table;
    }
    // The first write makes SQLite create the WAL and shared-memory files beside the database;
    // they must be owner-only too.
    db.write([&] { db.sql().exec("INSERT INTO sites (scheme, host, port) VALUES ('https', 'example.org', 443)"); });
    EXPECT_EQ(modeOf(fs::path(file.string() + "-wal")), 0600u);
    EXPECT_EQ(modeOf(fs::path(file.string() + "-shm")), 0600u);
}

TEST(StoreDatabase, ExistingFileOpenToOthersIsMadePrivate)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    { Database db(file); }
    ::chmod(file.c_str(), 0644);
    Database db(file);
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST(StoreDatabase, ForeignKeysAreEnforced)
{
    TempFolder folder;
    Database db(folder / "orlavo.db");
    EXPECT_THROW(db.write([&] {
        // There is no site 42 in an empty database, so the foreign key refuses the row and write
        // reports it as DatabaseError.
        db.sql().exec("INSERT INTO pages (site_id, address, digest, first_seen) VALUES (42, 'https://a/', 1, 0)");
    }),
                 DatabaseError);
}

TEST(StoreDatabase, StepsRunInOrderEachInItsOwnTransaction)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    // The third step ends in an unfinished statement, a syntax error, so it fails after its first
    // CREATE has run.
    constexpr std::array<std::string_view, 3> steps{
        "CREATE TABLE one (a INTEGER)",
        "CREATE TABLE two (b INTEGER); INSERT INTO one VALUES (2)",
        "CREATE TABLE three (c INTEGER); CREATE TABLE broken (",
    };
    {
        // Only the steps beyond the stored version run, and the version becomes the number of
        // steps applied.
        Database db(file, std::span(steps).first(1));
        EXPECT_EQ(db.version(), 1);
        EXPECT_TRUE(hasTable(db, "one"));
        EXPECT_FALSE(hasTable(db, "two"));
    }
    {
        // Only step 2 runs here: the value 2 in table one shows it did, and rerunning step 1 would
        // fail because table one already exists.
        Database db(file, std::span(steps).first(2));
        EXPECT_EQ(db.version(), 2);
        EXPECT_EQ(db.sql().execAndGet("SELECT a FROM one").getInt(), 2);
    }
    // A step that fails leaves the database as the step before left it.
    EXPECT_THROW(Database(file, std::span(steps)), DatabaseError);
    Database db(file, std::span(steps).first(2));
    EXPECT_EQ(db.version(), 2);
    EXPECT_FALSE(hasTable(db, "three"));
}

TEST(StoreDatabase, EveryStepOfTheSchemaTakesTheVersionBefore)
{
    // Each prefix of the real schema is opened on the same file, so every step runs on what the
    // steps before it left. After each step the file must pass the integrity check and have no
    // dangling foreign keys.
    const auto steps = orlavo::store::schemaSteps();
    ASSERT_FALSE(steps.empty());
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        Database db(file, steps.first(n));
        EXPECT_EQ(db.version(), static_cast<int>(n));
        EXPECT_EQ(db.sql().execAndGet("PRAGMA integrity_check").getString(), "ok");
        SQLite::Statement dangling(db.sql(), "PRAGMA foreign_key_check");
        EXPECT_FALSE(dangling.executeStep());
    }
}

TEST(StoreDatabase, DatabaseOfANewerVersionIsRefusedAndLeftAsItIs)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    {
        Database db(file);
        db.sql().exec("PRAGMA user_version = 99");
        // The truncating checkpoint folds the WAL into the main file, so its bytes hold every
        // change and can be compared around the refused open.
        db.sql().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const std::string before = readBytes(file);
    const DatabaseError error = openError(file);
    EXPECT_EQ(error.reason(), Reason::TooNew);
    EXPECT_NE(std::string(error.what()).find('"' + file.string() + "\" was written by a newer version"),
              std::string::npos)
        << error.what();
    EXPECT_EQ(readBytes(file), before);
}

TEST(StoreDatabase, FilesThatAreNoUsableDatabaseAreRefusedNamingThem)
{
    TempFolder folder;
    const fs::path damaged = folder / "damaged.db";
    // 8192 bytes with no SQLite header.
    writeBytes(damaged, std::string(8192, 'x'));
    const fs::path aFolder = folder / "folder.db";
    fs::create_directory(aFolder);
    const fs::path pipe = folder / "pipe.db";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The parent of this path is a regular file, not a folder.
    const fs::path underAFile = folder / "damaged.db" / "orlavo.db";

    struct Case
    {
        fs::path file;
        Reason reason;
        const char* words;
    };
    std::vector<Case> cases{
        {damaged, Reason::Damaged, "is damaged or is not an Orlavo database: move it aside"},
        {aFolder, Reason::NotAFile, "is a folder"},
        {pipe, Reason::NotAFile, "is not a regular file"},
        {underAFile, Reason::NoAccess, "a file stands where a folder should be"},
    };
    for (const Case& c : cases) {
        const DatabaseError error = openError(c.file);
        EXPECT_EQ(error.reason(), c.reason) << c.file;
        const std::string text = error.what();
        EXPECT_NE(text.find('"' + c.file.string() + '"'), std::string::npos) << text;
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
    }
}

// Root may open any file.
TEST(StoreDatabaseAsUser, UnreadableFileIsRefusedNamingIt)
{
    // Needs a user that file permissions apply to.
    ASSERT_TRUE(permissionsApply());
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    { Database db(file); }
    ::chmod(file.c_str(), 0);
    const DatabaseError error = openError(file);
    EXPECT_EQ(error.reason(), Reason::NoAccess);
    EXPECT_NE(std::string(error.what()).find('"' + file.string() + "\" (no permission): give your user permission"),
              std::string::npos)
        << error.what();
}

TEST(StoreDatabase, FullDiskAndLockHeldTooLongAreSaidAndNothingIsHalfWritten)
{
    TempFolder folder;
    const fs::path file = folder / "orlavo.db";
    // A 50 ms busy timeout makes the lock case below fail quickly.
    Database db(file, std::chrono::milliseconds(50));
    // 5000 rows, each with a host of over 200 bytes, need far more than the five spare pages
    // allowed below.
    const auto insertMany = [&] {
        SQLite::Statement insert(db.sql(), "INSERT INTO sites (scheme, host, port) VALUES ('https', ?, 443)");
        for (int n = 0; n < 5000; ++n) {
            insert.bind(1, std::string(200, 'a') + std::to_string(n));
            insert.exec();
            insert.reset();
        }
    };
    // SQLite answers a page limit as it answers a full disk.
    db.sql().exec("PRAGMA max_page_count = " + std::to_string(db.sql().execAndGet("PRAGMA page_count").getInt() + 5));
    try {
        db.write(insertMany);
        ADD_FAILURE() << "wrote past the limit";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.reason(), Reason::DiskFull);
        EXPECT_NE(std::string(error.what()).find("(the disk is full)"), std::string::npos) << error.what();
    }
    // None of the rows written before the limit was reached survive: the write kept nothing.
    EXPECT_EQ(db.sql().execAndGet("SELECT count(*) FROM sites").getInt(), 0);

    // A second connection takes the write lock with BEGIN IMMEDIATE, so db's write waits its 50 ms
    // and then reports Locked.
    Database other(file, std::chrono::milliseconds(50));
    other.sql().exec("BEGIN IMMEDIATE");
    try {
        db.write([&] { db.sql().exec("INSERT INTO sites (scheme, host, port) VALUES ('https', 'a', 443)"); });
        ADD_FAILURE() << "wrote under another's lock";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.reason(), Reason::Locked);
        EXPECT_NE(std::string(error.what()).find("locked by another"), std::string::npos) << error.what();
    }
    // Releases the lock before the two connections close.
    other.sql().exec("ROLLBACK");
}
