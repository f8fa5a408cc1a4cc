#pragma once

#include "core/run/run_history.h"
#include "core/run/run_outcome.h"

#include <optional>
#include <string>
#include <vector>

namespace orlavo {

namespace store {
class Database;
}

// One engine of a run as the report shows it: its latest outcome, and
// whether Resubmit Failed sent it again.
struct ReportRow
{
    EngineOutcome engine;
    bool retried = false;

    bool operator==(const ReportRow&) const = default;
};

// A run with all its passes, in engine order.
struct RecordedRun
{
    std::string id;           // the run's start, as history lines carry it
    std::string projectFile;
    std::string siteAddress;  // the one its first pass announced; empty if not known
    std::vector<ReportRow> rows;

    bool operator==(const RecordedRun&) const = default;
};

// What the report's summary line and the history list count.
struct RunCounts
{
    int engines = 0;
    int answered = 0;
    int failed = 0;      // ended without an answer, never ended included
    int notReached = 0;  // left when the run was stopped
    std::uint64_t totalMs = 0;

    bool operator==(const RunCounts&) const = default;
};

RunCounts countRun(const std::vector<ReportRow>& rows);

// Folds a pass into its run: a first pass gives the rows, a resubmit
// replaces the rows of the engines it sent again and marks them retried.
void applyPass(RecordedRun& run, const std::vector<EngineOutcome>& pass, RunKind kind);

// The engines of the run that did not answer, in run order.
std::vector<int> failedEngines(const RecordedRun& run);

// The start of a run for people: "2026-12-16 10:42:05".
std::string runStartText(const std::string& runId);

// One run in the history's list.
struct RunSummary
{
    std::string id;
    std::string projectFile;
    RunCounts counts;

    bool operator==(const RunSummary&) const = default;
};

// Every run of the history, newest first. Throws DatabaseError.
std::vector<RunSummary> listRuns(store::Database& db);

// One run of a project with all its passes; with an empty id, the project's
// latest. Engines a pass queued that never ended (the program was ended
// first) are marked NeverEnded. Throws DatabaseError.
std::optional<RecordedRun> readRun(store::Database& db, const std::string& projectFile, const std::string& id = {});

} // namespace orlavo
