#pragma once

#include "core/files/file_error.h"

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace orlavo::store {

// Why the database could not be used. The text names the file and says what
// to do; like FileError's, it has no full stop.
class DatabaseError : public FileError
{
public:
    enum class Reason { Damaged, NotAFile, NoAccess, DiskFull, Locked, TooNew, Other };

    DatabaseError(Reason reason, const std::string& text) : FileError(text), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The database in the user's data folder.
std::filesystem::path databaseFile(const std::filesystem::path& dataFolder);

// The one store of what the program learns. Opening makes the file (private
// to the user from the start) and its folder when missing, and brings its
// schema up to date; the window and any number of orlavo-cli processes may
// have it open at once. Throws DatabaseError.
class Database
{
public:
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{5000};

    explicit Database(std::filesystem::path file,
                      std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);
    // A database brought up to `steps` only; for testing the steps themselves.
    Database(std::filesystem::path file, std::span<const std::string_view> steps,
             std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);

    // A database held in memory only, of the latest version; `name` stands
    // for it in messages.
    struct InMemory
    {
        std::filesystem::path name;
    };
    explicit Database(InMemory memory);

    // From now on every write throws DatabaseError with this text; reads go on.
    void refuseWrites(std::string reason) { m_refusal = std::move(reason); }
    bool writable() const { return m_refusal.empty(); }

    const std::filesystem::path& file() const { return m_file; }
    SQLite::Database& sql() { return m_db; }
    int version();

    // Runs `work` in one write transaction, committed when it returns and
    // rolled back when it throws. SQLite's errors come out as DatabaseError.
    template <class Work>
    void write(Work&& work)
    {
        if (!m_refusal.empty())
            throw DatabaseError(DatabaseError::Reason::Other, m_refusal);
        guarded([&] {
            begin();
            try {
                work();
                m_db.exec("COMMIT");
            } catch (...) {
                rollback();
                throw;
            }
        });
    }
    // Runs `work` (reads) with SQLite's errors as DatabaseError.
    template <class Work>
    void read(Work&& work)
    {
        guarded(work);
    }

    DatabaseError errorFor(const std::exception& error) const;

private:
    template <class Work>
    void guarded(Work&& work)
    {
        try {
            work();
        } catch (const DatabaseError&) {
            throw;
        } catch (const FileError&) {
            throw;
        } catch (const std::exception& error) {
            throw errorFor(error);
        }
    }
    void begin();
    void rollback() noexcept;
    void migrate(std::span<const std::string_view> steps);
    void setUp(std::span<const std::string_view> steps);

    std::filesystem::path m_file;
    SQLite::Database m_db;
    std::string m_refusal;
};

// The error naming the file for an exception SQLite threw.
DatabaseError databaseError(const std::filesystem::path& file, const std::exception& error);

// The version a database file's schema has reached; what migrate brings it to.
int latestVersion();

} // namespace orlavo::store
