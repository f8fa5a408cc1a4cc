/*
 * Keeps announcement runs in the announce_runs table. startRun inserts a row and returns its id,
 * and endRun fills in that row's ending under the same id. lastRuns reads the rows back, highest
 * id first. The needs-user lines are stored as one newline-joined text and split again on reading.
 */
#include "core/announce/run_records.h"

#include "core/indexnow/time_text.h"
#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

namespace orlavo::announce {

namespace {

// Puts a "\n" between lines, none before the first or after the last; an empty list gives an empty
// text.
std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += (out.empty() ? "" : "\n") + l;
    return out;
}

// Splits on '\n'. An empty text gives no lines, and a trailing newline adds no empty last line:
// "a\nb\n" gives {"a", "b"}.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace

std::int64_t startRun(store::Database& db, std::string_view project, std::int64_t startedAt, bool dryRun)
{
    std::int64_t id = 0;
    db.write([&] {
        SQLite::Statement q(db.sql(), "INSERT INTO announce_runs (project, started_at, dry_run) VALUES (?, ?, ?)");
        q.bind(1, std::string(project));
        q.bind(2, startedAt);
        q.bind(3, dryRun ? 1 : 0);
        q.exec();
        // Read inside the same write as the insert, so the id is the row this call just made.
        id = db.sql().getLastInsertRowid();
    });
    return id;
}

void endRun(store::Database& db, const AnnounceRun& run)
{
    db.write([&] {
        SQLite::Statement q(db.sql(), "UPDATE announce_runs SET ended_at = ?, status = ?, summary = ?, "
                                      "needs_user = ?, quota_spent = ? WHERE id = ?");
        // An unset end time or status is stored as 0, not NULL.
        q.bind(1, run.endedAt.value_or(0));
        q.bind(2, run.status.value_or(0));
        q.bind(3, run.summary);
        q.bind(4, joinedLines(run.needsUser));
        q.bind(5, run.quotaSpent ? 1 : 0);
        q.bind(6, run.id);
        q.exec();
    });
}

std::vector<AnnounceRun> lastRuns(store::Database& db, std::string_view project, int count)
{
    std::vector<AnnounceRun> out;
    db.read([&] {
        SQLite::Statement q(db.sql(), "SELECT id, project, started_at, ended_at, dry_run, status, summary, needs_user, "
                                      "quota_spent FROM announce_runs WHERE project = ? ORDER BY id DESC LIMIT ?");
        q.bind(1, std::string(project));
        // `count` caps the rows returned, and the ordering by id puts the last inserted rows
        // first.
        q.bind(2, count);
        while (q.executeStep()) {
            AnnounceRun r;
            r.id = q.getColumn(0).getInt64();
            r.project = q.getColumn(1).getString();
            r.startedAt = q.getColumn(2).getInt64();
            // A NULL column leaves the optional empty, as for a run that was never ended.
            if (!q.getColumn(3).isNull())
                r.endedAt = q.getColumn(3).getInt64();
            r.dryRun = q.getColumn(4).getInt() != 0;
            if (!q.getColumn(5).isNull())
                r.status = q.getColumn(5).getInt();
            r.summary = q.getColumn(6).getString();
            r.needsUser = splitLines(q.getColumn(7).getString());
            r.quotaSpent = q.getColumn(8).getInt() != 0;
            out.push_back(std::move(r));
        }
    });
    return out;
}

std::string runHeading(const AnnounceRun& run)
{
    // For a dry run that ended with status 0 this gives the UTC start time, " (dry run)" and ",
    // exit status 0". Unless both the status and the end time are set, the text ends in ", never
    // ended".
    return indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(run.startedAt)))
        + (run.dryRun ? " (dry run)" : "")
        + (run.status && run.endedAt ? ", exit status " + std::to_string(*run.status) : std::string(", never ended"));
}

} // namespace orlavo::announce
