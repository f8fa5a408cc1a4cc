#include "core/store/database.h"

#include "core/files/file_descriptor.h"
#include "core/store/schema.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace orlavo::store {

namespace {

std::string quoted(const std::filesystem::path& file)
{
    return '"' + file.string() + '"';
}

DatabaseError noAccess(const std::filesystem::path& file, int error)
{
    // FileError words the reason; the advice is ours.
    const char* advice = error == ENOTDIR ? ": move aside the file that stands where its folder should be"
                         : error == EACCES || error == EPERM || error == EROFS
                             ? ": give your user permission to read and write it and its folder"
                             : ": check the disk and the folder";
    return {DatabaseError::Reason::NoAccess, FileError::unableToWrite(file, error).what() + std::string(advice)};
}

// Makes sure what stands at `file` is a regular file SQLite may open without
// waiting (a named pipe would block it) and that a new one is private from
// its first moment, before SQLite, which honours the umask only, makes it.
void prepareFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw noAccess(file, errno);
        // O_EXCL makes creation fail with EEXIST rather than open a file another process made
        // meanwhile; mode 0600 applies from creation.
        FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid() && errno != EEXIST)
            throw noAccess(file, errno);
        // A new file is left empty, which SQLite opens as a new database.
        if (fd.valid())
            return;
        // Another process made it meanwhile.
        if (::stat(file.c_str(), &info) != 0)
            throw noAccess(file, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw DatabaseError(DatabaseError::Reason::NotAFile,
                            quoted(file) + " is a folder, not the Orlavo database: move it aside");
    }
    if (!S_ISREG(info.st_mode)) {
        throw DatabaseError(DatabaseError::Reason::NotAFile,
                            quoted(file) + " is not a regular file (a named pipe or a device stands there): remove it");
    }
    // Records of what was sent where are the user's own.
    if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid())
        ::chmod(file.c_str(), 0600);
    if (::access(file.c_str(), R_OK | W_OK) != 0)
        throw noAccess(file, errno);
}

SQLite::Database openConnection(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout)
{
    prepareFile(file);
    // No OPEN_CREATE: the file exists by now, so SQLite never makes one with its own mode. The
    // busy timeout is in milliseconds.
    return SQLite::Database(file.string(), SQLite::OPEN_READWRITE, static_cast<int>(busyTimeout.count()));
}

int userVersion(SQLite::Database& db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

} // namespace

std::filesystem::path databaseFile(const std::filesystem::path& dataFolder)
{
    return dataFolder / "orlavo.db";
}

int latestVersion()
{
    // Version N means steps 0 to N-1 have run, so the count of steps is the newest version.
    return static_cast<int>(schemaSteps().size());
}

Database::Database(std::filesystem::path file, std::chrono::milliseconds busyTimeout)
    : Database(std::move(file), schemaSteps(), busyTimeout)
{
}

Database::Database(std::filesystem::path file, std::span<const std::string_view> steps,
                   std::chrono::milliseconds busyTimeout)
    : m_file(std::move(file))
    , m_db([&] {
        try {
            return openConnection(m_file, busyTimeout);
        } catch (const SQLite::Exception& error) {
            throw databaseError(m_file, error);
        }
    }())
{
    setUp(steps);
}

Database::Database(InMemory memory)
    : m_file(std::move(memory.name))
    , m_db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
{
    setUp(schemaSteps());
}

void Database::setUp(std::span<const std::string_view> steps)
{
    guarded([&] {
        // Looked at before anything is written: a newer program's database is left as it is.
        if (const int found = userVersion(m_db); found > static_cast<int>(steps.size())) {
            throw DatabaseError(DatabaseError::Reason::TooNew,
                                quoted(m_file) + " was written by a newer version of Orlavo 2000 (database version "
                                    + std::to_string(found) + "; this version knows up to "
                                    + std::to_string(steps.size())
                                    + "): use the newer version, or move the file aside to start a new one");
        }
        m_db.exec("PRAGMA journal_mode = WAL");
        m_db.exec("PRAGMA synchronous = NORMAL");
        // foreign_keys holds per connection, so each opening sets it again.
        m_db.exec("PRAGMA foreign_keys = ON");
        migrate(steps);
    });
}

int Database::version()
{
    int v = 0;
    read([&] { v = userVersion(m_db); });
    return v;
}

void Database::begin()
{
    // Taking the write lock at once waits (busy timeout) instead of failing
    // half-way when another process writes.
    m_db.exec("BEGIN IMMEDIATE");
}

void Database::rollback() noexcept
{
    try {
        // Autocommit on means no transaction is open, so there is nothing to roll back; a null
        // handle means no connection.
        if (!m_db.getHandle() || sqlite3_get_autocommit(m_db.getHandle()) != 0)
            return;
        m_db.exec("ROLLBACK");
    } catch (const std::exception&) {
        // Closing the connection rolls back what is left.
    }
}

void Database::migrate(std::span<const std::string_view> steps)
{
    const int latest = static_cast<int>(steps.size());
    // Example: at version 2 with 4 steps, steps[2] runs and sets version 3, then steps[3] sets 4.
    while (userVersion(m_db) < latest) {
        // Each step in its own transaction; another process may have taken it meanwhile.
        write([&] {
            // Read again inside the transaction: if another process migrated since the loop's
            // check, this pass does nothing.
            const int current = userVersion(m_db);
            if (current >= latest)
                return;
            m_db.exec(std::string(steps[static_cast<std::size_t>(current)]));
            // The version moves in the same transaction as its step, so a failed step leaves both
            // unchanged.
            m_db.exec("PRAGMA user_version = " + std::to_string(current + 1));
        });
    }
}

DatabaseError Database::errorFor(const std::exception& error) const
{
    return databaseError(m_file, error);
}

DatabaseError databaseError(const std::filesystem::path& file, const std::exception& error)
{
    using Reason = DatabaseError::Reason;
    // Exceptions other than SQLite's keep their own message after the quoted file.
    const auto* sqlError = dynamic_cast<const SQLite::Exception*>(&error);
    if (!sqlError)
        return {Reason::Other, quoted(file) + ": " + error.what()};
    switch (sqlError->getErrorCode()) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {Reason::Damaged,
                quoted(file) + " is damaged or is not an Orlavo database: move it aside (the program then starts a new one)"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Reason::Locked,
                quoted(file) + " stayed locked by another Orlavo window or orlavo-cli: try again when it has finished"};
    case SQLITE_FULL:
        return {Reason::DiskFull,
                FileError::unableToWrite(file, ENOSPC).what() + std::string(": free some space on it")};
    // All of these are worded as a permission problem, with EACCES standing for the reason.
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return noAccess(file, EACCES);
    case SQLITE_IOERR:
        // No errno is known here, so the message names the input/output error instead of a system
        // reason.
        return {Reason::Other, FileError::unableToWrite(file).what()
                                   + std::string(" (an input/output error): check the disk")};
    default:
        return {Reason::Other, quoted(file) + ": " + sqlError->what()};
    }
}

} // namespace orlavo::store
