#pragma once

#include "core/run/run_history.h"

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orlavo {

namespace store {
class Database;
}

// Gives each history entry the key of its run: its own run id, or for lines
// from before runs had one, the time of the run's first line (such a run
// went through the engines in rising order).
class RunKeys
{
public:
    const std::string& of(const HistoryEntry& entry);

private:
    struct Previous
    {
        std::string projectFile;
        int engineNumber;
    };
    std::optional<Previous> m_previous;
    std::string m_oldKey;
};

// Adds history entries inside a transaction the caller holds.
class HistoryWriter
{
public:
    explicit HistoryWriter(SQLite::Database& db);
    void add(const HistoryEntry& entry, const std::string& runKey);

private:
    std::int64_t runOf(const HistoryEntry& entry, const std::string& runKey);

    SQLite::Statement m_insertRun;
    SQLite::Statement m_findRun;
    SQLite::Statement m_insertOutcome;
    std::string m_lastProject;
    std::string m_lastKey;
    bool m_lastKeyed = false;
    std::int64_t m_lastRun = -1;
};

// Adds the entries of a pass to the history in one transaction. Throws
// DatabaseError.
void appendHistory(store::Database& db, const std::vector<HistoryEntry>& entries);

// Every entry of the history, first to last. Throws DatabaseError.
void readHistory(store::Database& db, const std::function<void(HistoryEntry&&)>& entry);

// The columns readEntry reads, in its order, for a query over run_outcomes
// "o" joined to runs "r".
extern const char* const historyColumns;
HistoryEntry readEntry(SQLite::Statement& query);

} // namespace orlavo
