/*
 * Rebuilds runs from the runs and run_outcomes tables and turns them into report rows. listRuns
 * and readRun both read history lines in the order they were written and hand each one to
 * RunRows::take. take keeps the latest line for each engine and notes whether a resubmit touched
 * it. ordered then lays the rows out by engine number and turns rows still waiting into
 * never-ended ones. countRun tallies such rows for summaries, while applyPass and failedEngines
 * work on a RecordedRun held in memory.
 */
#include "core/run/recorded_run.h"

#include "core/catalogue/numbered_table.h"
#include "core/run/history_store.h"
#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <map>
#include <utility>

namespace orlavo {

namespace {

// The rows of one run as its lines come in.
struct RunRows
{
    std::string id;
    std::string projectFile;
    std::string siteAddress;
    // Indexed by engine number; a slot stays empty when no line of the run names that engine.
    ByEngine<std::optional<ReportRow>> rows;

    void take(HistoryEntry&& entry)
    {
        // Only a first pass's address counts, and only the first one met. Later passes and a
        // resubmit never change it.
        if (entry.kind == RunKind::Run && siteAddress.empty())
            siteAddress = entry.siteAddress;
        auto& row = rows[entry.engineNumber];
        // The mark sticks: once a resubmit line has touched the engine, every later line of that
        // engine keeps it retried.
        const bool retried = entry.kind == RunKind::Resubmit || (row && row->retried);
        // A resubmit queues only engines the run already has.
        if (entry.outcome == Outcome::Waiting && row && row->engine.outcome != Outcome::Waiting
            && entry.kind == RunKind::Run) {
            return;
        }
        // Otherwise the newer line wins. Example: engine 5 fails in the run, a resubmit queues it
        // (waiting, retried), then it answers, and the row ends as answered and retried.
        row = ReportRow{engineOutcome(entry), retried};
    }

    std::vector<ReportRow> ordered() const
    {
        std::vector<ReportRow> out;
        for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
            if (rows[n]) {
                out.push_back(*rows[n]);
                // A row still waiting when the lines run out never got its ending line.
                if (out.back().engine.outcome == Outcome::Waiting)
                    out.back().engine.outcome = Outcome::NeverEnded;
            }
        }
        return out;
    }
};

} // namespace

// Each row adds one engine and its duration. Only the first class that matches is counted, so a
// row that is neither not reached, answered nor finished counts only in engines and totalMs.
RunCounts countRun(const std::vector<ReportRow>& rows)
{
    RunCounts counts;
    for (const ReportRow& row : rows) {
        const EngineOutcome& e = row.engine;
        ++counts.engines;
        counts.totalMs += e.durationMs;
        if (e.outcome == Outcome::NotReached)
            ++counts.notReached;
        else if (e.answered())
            ++counts.answered;
        else if (e.finished())
            ++counts.failed;
    }
    return counts;
}

void applyPass(RecordedRun& run, const std::vector<EngineOutcome>& pass, RunKind kind)
{
    // A first pass replaces every row, which drops any earlier retried marks.
    if (kind == RunKind::Run) {
        run.rows.clear();
        for (const EngineOutcome& engine : pass)
            run.rows.push_back({engine, false});
        return;
    }
    // A resubmit overwrites the rows of matching engines in place, or appends a row for an engine
    // not yet present. Both kinds of row are marked retried.
    for (const EngineOutcome& engine : pass) {
        const auto row = std::ranges::find_if(run.rows, [&](const ReportRow& r) {
            return r.engine.engineNumber == engine.engineNumber;
        });
        if (row != run.rows.end())
            *row = {engine, true};
        else
            run.rows.push_back({engine, true});
    }
    // The sort puts appended rows back into engine-number order.
    std::ranges::sort(run.rows, {}, [](const ReportRow& r) { return r.engine.engineNumber; });
}

// Lists every row for which answered() is false, in the order of run.rows.
std::vector<int> failedEngines(const RecordedRun& run)
{
    std::vector<int> failed;
    for (const ReportRow& row : run.rows) {
        if (!row.engine.answered())
            failed.push_back(row.engine.engineNumber);
    }
    return failed;
}

// Takes the first 19 characters, which is the date and the time to the second, and turns an ISO T
// into a space. Example: "2026-12-16T10:42:05.123+01:00" gives "2026-12-16 10:42:05"; an id with a
// space there passes through unchanged.
std::string runStartText(const std::string& runId)
{
    std::string text = runId.substr(0, 19);
    if (text.size() > 10 && text[10] == 'T')
        text[10] = ' ';
    return text;
}

std::vector<RunSummary> listRuns(store::Database& db)
{
    std::vector<RunRows> runs;
    db.read([&] {
        // Lines come grouped by run and in write order within each run, so a single pass over the
        // result can build every run.
        SQLite::Statement query(db.sql(), std::string("SELECT ") + historyColumns
                                              + ", o.run_id FROM run_outcomes o JOIN runs r ON r.id = o.run_id "
                                                "ORDER BY o.run_id, o.id");
        // -1 matches no run id, so the first row starts the first group.
        std::int64_t current = -1;
        while (query.executeStep()) {
            // The o.run_id appended after historyColumns; it only tells where one run ends and the
            // next begins.
            const std::int64_t run = query.getColumn(15).getInt64();
            HistoryEntry entry = readEntry(query);
            if (run != current) {
                current = run;
                // A run's id and project come from its first line; later lines of the same run
                // don't change them.
                runs.push_back({query.getColumn(0).getString(), entry.projectFile, {}, {}});
            }
            runs.back().take(std::move(entry));
        }
    });
    std::vector<RunSummary> list;
    list.reserve(runs.size());
    // Reversing the ascending run_id order puts the highest id first.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        list.push_back({run->id, run->projectFile, countRun(run->ordered())});
    return list;
}

std::optional<RecordedRun> readRun(store::Database& db, const std::string& projectFile, const std::string& id)
{
    std::optional<RunRows> run;
    db.read([&] {
        // Only a first pass starts a run: the latest run of the project that
        // has one (an older run's resubmit is not the latest), else its first.
        constexpr const char* latest =
            "SELECT r.id, r.run_key FROM runs r WHERE r.project_file = ? AND EXISTS (SELECT 1 FROM "
            "run_outcomes o WHERE o.run_id = r.id AND o.kind = 'run') ORDER BY r.id DESC LIMIT 1";
        constexpr const char* first = "SELECT r.id, r.run_key FROM runs r WHERE r.project_file = ? ORDER BY r.id LIMIT 1";
        constexpr const char* named = "SELECT r.id, r.run_key FROM runs r WHERE r.project_file = ? AND r.run_key = ?";
        std::optional<SQLite::Statement> find;
        // With an empty id, latest is tried first, and first is tried only when no run of the
        // project has a first-pass line. With a given id, only named is tried. A statement that
        // finds nothing is reset, so find ends empty when every query fails.
        for (const char* query : id.empty() ? std::vector{latest, first} : std::vector{named}) {
            find.emplace(db.sql(), query);
            find->bind(1, projectFile);
            if (!id.empty())
                find->bind(2, id);
            if (find->executeStep())
                break;
            find.reset();
        }
        // No matching run leaves run empty, and the function then returns nullopt.
        if (!find)
            return;
        // The report's id is the run_key; the numeric row id serves only to select the lines.
        run = RunRows{find->getColumn(1).getString(), projectFile, {}, {}};
        SQLite::Statement lines(db.sql(), std::string("SELECT ") + historyColumns
                                              + " FROM run_outcomes o JOIN runs r ON r.id = o.run_id "
                                                "WHERE o.run_id = ? ORDER BY o.id");
        lines.bind(1, find->getColumn(0).getInt64());
        while (lines.executeStep())
            run->take(readEntry(lines));
    });
    if (!run)
        return std::nullopt;
    return RecordedRun{run->id, run->projectFile, run->siteAddress, run->ordered()};
}

} // namespace orlavo
