/*
 * Stores run history in SQLite as runs rows, each with its run_outcomes rows, and reads it back.
 * appendHistory works in one write transaction, where RunKeys gives each entry its run key and
 * HistoryWriter finds or creates that run and inserts the outcome. readHistory joins the two
 * tables and passes each row, decoded by readEntry, to a callback.
 */
#include "core/run/history_store.h"

#include "core/store/database.h"

#include <SQLiteCpp/Database.h>

namespace orlavo {

// readEntry reads these by position, so a column added or moved here must be moved there too.
const char* const historyColumns =
    "r.run_key, r.keyed, r.project_file, o.kind, o.time, o.engine, o.name, o.outcome, o.http_status, "
    "o.duration_ms, o.final_address, o.detail, o.title, o.request, o.site_address";

const std::string& RunKeys::of(const HistoryEntry& entry)
{
    // Keyed entries skip the tracking below, so they do not break a sequence of older lines around
    // them.
    if (!entry.runId.empty())
        return entry.runId;
    // An older run ends when the project changes or the engine number stops rising: engines 3, 5,
    // 9 of one file share the time of engine 3's entry, and a following engine 2 starts a new key.
    if (!m_previous || m_previous->projectFile != entry.projectFile
        || m_previous->engineNumber >= entry.engineNumber) {
        m_oldKey = entry.time;
    }
    m_previous = Previous{entry.projectFile, entry.engineNumber};
    // The returned reference stays good only until the next call, or while entry lives.
    return m_oldKey;
}

HistoryWriter::HistoryWriter(SQLite::Database& db)
    : m_insertRun(db, "INSERT INTO runs (run_key, keyed, project_file) VALUES (?, ?, ?) "
                      "ON CONFLICT (project_file, run_key, keyed) DO NOTHING")
    , m_findRun(db, "SELECT id FROM runs WHERE project_file = ? AND run_key = ? AND keyed = ?")
    , m_insertOutcome(db, "INSERT INTO run_outcomes (run_id, kind, time, engine, name, outcome, http_status, "
                          "duration_ms, final_address, detail, title, request, site_address) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
{
}

std::int64_t HistoryWriter::runOf(const HistoryEntry& entry, const std::string& runKey)
{
    const bool keyed = !entry.runId.empty();
    // Consecutive entries of one run reuse the id without touching the database.
    if (m_lastRun >= 0 && m_lastProject == entry.projectFile && m_lastKey == runKey && m_lastKeyed == keyed)
        return m_lastRun;
    // Insert-or-ignore followed by a select yields the id whether the run is new or already
    // stored; the keyed flag keeps a run id and an older time key with the same text apart.
    m_insertRun.bind(1, runKey);
    m_insertRun.bind(2, entry.runId.empty() ? 0 : 1);
    m_insertRun.bind(3, entry.projectFile);
    m_insertRun.exec();
    m_insertRun.reset();
    m_findRun.bind(1, entry.projectFile);
    m_findRun.bind(2, runKey);
    m_findRun.bind(3, entry.runId.empty() ? 0 : 1);
    m_findRun.executeStep();
    m_lastRun = m_findRun.getColumn(0).getInt64();
    m_findRun.reset();
    m_lastProject = entry.projectFile;
    m_lastKey = runKey;
    m_lastKeyed = keyed;
    return m_lastRun;
}

void HistoryWriter::add(const HistoryEntry& entry, const std::string& runKey)
{
    SQLite::Statement& q = m_insertOutcome;
    q.bind(1, runOf(entry, runKey));
    q.bind(2, std::string(runKindWords(entry.kind)));
    q.bind(3, entry.time);
    q.bind(4, entry.engineNumber);
    q.bind(5, entry.name);
    q.bind(6, std::string(outcomeWords(entry.outcome)));
    q.bind(7, entry.httpStatus);
    // Kept bit for bit: SQLite's integers are signed.
    q.bind(8, static_cast<std::int64_t>(entry.durationMs));
    q.bind(9, entry.finalAddress);
    q.bind(10, entry.detail);
    q.bind(11, entry.title);
    q.bind(12, entry.request);
    q.bind(13, entry.siteAddress);
    q.exec();
    q.reset();
}

void appendHistory(store::Database& db, const std::vector<HistoryEntry>& entries)
{
    // With nothing to add, no transaction is opened.
    if (entries.empty())
        return;
    db.write([&] {
        HistoryWriter writer(db.sql());
        // A fresh RunKeys per call, so an older run's sequence never spans two appends.
        RunKeys keys;
        for (const HistoryEntry& entry : entries)
            writer.add(entry, keys.of(entry));
    });
}

HistoryEntry readEntry(SQLite::Statement& query)
{
    HistoryEntry entry;
    // Older runs come back with an empty runId; their time key stays in the database.
    if (query.getColumn(1).getInt() != 0)
        entry.runId = query.getColumn(0).getString();
    entry.projectFile = query.getColumn(2).getString();
    entry.kind = query.getColumn(3).getString() == runKindWords(RunKind::Resubmit) ? RunKind::Resubmit
                                                                                    : RunKind::Run;
    entry.time = query.getColumn(4).getString();
    entry.engineNumber = query.getColumn(5).getInt();
    entry.name = query.getColumn(6).getString();
    // Words this program did not write read as a failure to connect, never as an answer.
    entry.outcome = outcomeFromWords(query.getColumn(7).getString()).value_or(Outcome::ConnectionFailed);
    entry.httpStatus = query.getColumn(8).getInt();
    entry.durationMs = static_cast<std::uint64_t>(query.getColumn(9).getInt64());
    entry.finalAddress = query.getColumn(10).getString();
    entry.detail = query.getColumn(11).getString();
    entry.title = query.getColumn(12).getString();
    entry.request = query.getColumn(13).getString();
    entry.siteAddress = query.getColumn(14).getString();
    return entry;
}

void readHistory(store::Database& db, const std::function<void(HistoryEntry&&)>& entry)
{
    db.read([&] {
        SQLite::Statement query(db.sql(), std::string("SELECT ") + historyColumns
                                              + " FROM run_outcomes o JOIN runs r ON r.id = o.run_id ORDER BY o.id");
        while (query.executeStep())
            entry(readEntry(query));
    });
}

} // namespace orlavo
