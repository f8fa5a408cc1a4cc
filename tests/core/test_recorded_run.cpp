// Runs read back from the history: the last run of a project with its
// passes, the list of runs, and histories written before runs had an id.
#include "core/run/recorded_run.h"
#include "core/run/history_store.h"
#include "core/store/database.h"
#include "core/store/old_files.h"
#include "core/run/last_outcomes.h"
#include "core/run/run_history.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace orlavo;

namespace {

const std::string Site = "/home/ann/site.orl";

// Builds one history line whose time is the run id without its milliseconds: substr(0, 19) keeps
// "2026-12-16T10:40:00" and substr(23) keeps "+01:00". The site address depends on the kind, so a
// test can tell which pass an address came from.
HistoryEntry line(const std::string& run, RunKind kind, int engine, Outcome outcome,
                  int status = 0, const std::string& project = Site)
{
    HistoryEntry e;
    e.runId = run;
    e.kind = kind;
    e.time = run.substr(0, 19) + run.substr(23);
    e.projectFile = project;
    e.engineNumber = engine;
    e.name = "Engine " + std::to_string(engine);
    e.outcome = outcome;
    e.httpStatus = status;
    e.durationMs = 1000;
    // A resubmit sends the profile as it is by then.
    e.siteAddress = kind == RunKind::Run ? "http://first.test/" : "http://later.test/";
    return e;
}

// Flattens a run into pairs of engine number and outcome text, with " (retried)" added to marked
// rows, so a whole run compares in one expectation.
std::vector<std::pair<int, std::string>> rowsOf(const RecordedRun& run)
{
    std::vector<std::pair<int, std::string>> rows;
    for (const ReportRow& row : run.rows)
        rows.emplace_back(row.engine.engineNumber,
                          row.engine.describe() + (row.retried ? " (retried)" : ""));
    return rows;
}

const std::string Run1 = "2026-12-16T10:40:00.000+01:00";
const std::string Run2 = "2026-12-16T11:00:00.500+01:00";

} // namespace

// Run2 queues engines 2, 5 and 9, ends 2 and 5, then a resubmit queues all three again and ends
// only 2. Engine 5's earlier HTTP 500 gives way to the resubmit's unended line, so 5 and 9 both
// read as never ended. The engine 7 line has the same run id but belongs to another project, so it
// stays out of this run.
TEST(RecordedRun, TheLastRunComesBackWithItsPassesAndItsUnendedEngines)
{
    TempFolder folder;
    store::Database file(folder / "orlavo.db");
    appendHistory(file, {line(Run1, RunKind::Run, 1, Outcome::Waiting),
                         line(Run1, RunKind::Run, 1, Outcome::Answered, 200)});
    // The second run: three engines queued, two ended, one retried, then killed.
    appendHistory(file, {line(Run2, RunKind::Run, 2, Outcome::Waiting),
                         line(Run2, RunKind::Run, 5, Outcome::Waiting),
                         line(Run2, RunKind::Run, 9, Outcome::Waiting)});
    appendHistory(file, {line(Run2, RunKind::Run, 2, Outcome::HostNotFound)});
    appendHistory(file, {line(Run2, RunKind::Run, 7, Outcome::Answered, 200, "/other.orl")});
    appendHistory(file, {line(Run2, RunKind::Run, 5, Outcome::HttpError, 500)});
    appendHistory(file, {line(Run2, RunKind::Resubmit, 2, Outcome::Waiting),
                         line(Run2, RunKind::Resubmit, 5, Outcome::Waiting),
                         line(Run2, RunKind::Resubmit, 9, Outcome::Waiting)});
    appendHistory(file, {line(Run2, RunKind::Resubmit, 2, Outcome::Answered, 302)});

    const auto last = readRun(file, Site);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, Run2);
    // The site address comes from the first pass, not from the resubmit.
    EXPECT_EQ(last->siteAddress, "http://first.test/");
    EXPECT_EQ(rowsOf(*last), (std::vector<std::pair<int, std::string>>{
                                 {2, "answered 302 (retried)"},
                                 {5, "never ended (run cut short) (retried)"},
                                 {9, "never ended (run cut short) (retried)"}}));
    EXPECT_EQ(failedEngines(*last), (std::vector<int>{5, 9}));

    // Run1's waiting line and its answered line fold into one row.
    const auto first = readRun(file, Site, Run1);
    ASSERT_TRUE(first);
    EXPECT_EQ(rowsOf(*first), (std::vector<std::pair<int, std::string>>{{1, "answered 200"}}));
    EXPECT_FALSE(readRun(file, "/none.orl"));
    store::Database empty(folder / "empty.db");
    EXPECT_FALSE(readRun(empty, Site));
    // The tool tips take ended lines only.
    EXPECT_EQ(readLastOutcomes(file)[9], std::nullopt);
    EXPECT_EQ(readLastOutcomes(file)[2]->httpStatus, 302);

    const auto runs = listRuns(file);
    // Run2's lines for /other.orl form a separate entry from Run2 for Site, which makes three
    // runs.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].projectFile, "/other.orl");
    EXPECT_EQ(runs[1].id, Run2);
    // Three engines, one answered, two failed, none not reached, and 3000 ms from three rows of
    // 1000 ms each.
    EXPECT_EQ(runs[1].counts, (RunCounts{3, 1, 2, 0, 3000}));
    EXPECT_EQ(runs[2].id, Run1);
    // The start text drops the T, the milliseconds and the offset.
    EXPECT_EQ(runStartText(Run2), "2026-12-16 11:00:00");
}

TEST(RecordedRun, HistoriesFromBeforeRunIdsStillRead)
{
    TempFolder folder;
    const auto file = folder / "runs.csv";
    // The first three rows carry no run id. The fourth adds a run id, a kind, an empty column and
    // a title, but no request or site address.
    writeBytes(file,
               "Time,Project file,Engine number,Engine,Outcome,HTTP status,Duration (ms),Final address\r\n"
               "\"2026-12-01 09:00:00\",\"/home/ann/site.orl\",\"1\",\"E1\",\"answered\",\"0\",\"900\",\"http://a/\"\r\n"
               "\"2026-12-01 09:00:02\",\"/home/ann/site.orl\",\"4\",\"E4\",\"host not found\",\"0\",\"100\",\"\"\r\n"
               "\"2026-12-02 09:00:00\",\"/home/ann/site.orl\",\"2\",\"E2\",\"not reached (run stopped)\",\"0\",\"0\",\"\"\r\n"
               // Runs with an id, before requests and site addresses were kept.
               "\"2026-12-03T09:00:01+01:00\",\"/home/ann/site.orl\",\"5\",\"E5\",\"answered\",\"\",\"700\",\"\","
               "\"2026-12-03T09:00:00.000+01:00\",\"run\",\"\",\"Thanks\"\r\n");
    // Moved into the database, where this program adds its lines.
    store::Database db(folder / "orlavo.db");
    // The old file is moved into the database before the new-style Run1 line is added, so both
    // kinds of line share one history.
    store::importOldFiles(db, {{store::OldFileKind::RunHistory, file}}, 0);
    appendHistory(db, {line(Run1, RunKind::Run, 3, Outcome::Answered, 200)});

    const auto last = readLastOutcomes(db);
    ASSERT_TRUE(last[1]);
    // An empty run id and an HTTP status of 0 show that this outcome came from an old row.
    EXPECT_EQ(last[1]->httpStatus, 0);
    EXPECT_EQ(last[1]->runId, "");
    // The last-run text shortens the time to minutes.
    EXPECT_EQ(lastRunText(*last[4]), "Last run 2026-12-01 09:00: host not found");
    ASSERT_TRUE(last[3]);

    ASSERT_TRUE(last[5]);
    EXPECT_EQ(last[5]->title, "Thanks");
    EXPECT_EQ(last[5]->request, "");

    const auto runs = listRuns(db);
    // Run1, the run with an id, and the old runs of 2 and 1 December make four.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[3].id, "2026-12-01 09:00:00");
    // The two old rows within two seconds group into one run named by its first time: two engines,
    // one answered, one failed, and 900 + 100 = 1000 ms.
    EXPECT_EQ(runs[3].counts, (RunCounts{2, 1, 1, 0, 1000}));
    EXPECT_EQ(runs[2].counts.notReached, 1);
    EXPECT_EQ(runs[1].id, "2026-12-03T09:00:00.000+01:00");
    const auto withId = readRun(db, Site, runs[1].id);
    ASSERT_TRUE(withId);
    EXPECT_EQ(withId->siteAddress, "");
    // An old run can be read back by its first time, used as its id.
    const auto old = readRun(db, Site, "2026-12-01 09:00:00");
    ASSERT_TRUE(old);
    EXPECT_EQ(rowsOf(*old), (std::vector<std::pair<int, std::string>>{{1, "answered"},
                                                                         {4, "host not found"}}));
}

// Without a history store, each pass is applied directly to an in-memory run.
TEST(RecordedRun, AResubmitUpdatesOnlyTheEnginesItSent)
{
    EngineOutcome ok;
    ok.engineNumber = 1;
    ok.outcome = Outcome::Answered;
    ok.httpStatus = 200;
    EngineOutcome bad = ok;
    bad.engineNumber = 4;
    bad.outcome = Outcome::ConnectionFailed;
    bad.httpStatus = 0;
    bad.reason = "connection refused";
    EngineOutcome stopped = ok;
    stopped.engineNumber = 6;
    stopped.outcome = Outcome::NotReached;
    RecordedRun run;
    applyPass(run, {ok, bad, stopped}, RunKind::Run);
    // The duration is 0 because none of these outcomes sets durationMs; the not-reached engine 6
    // counts as failed too.
    EXPECT_EQ(countRun(run.rows), (RunCounts{3, 1, 1, 1, 0}));
    EXPECT_EQ(failedEngines(run), (std::vector<int>{4, 6}));

    EngineOutcome again = bad;
    again.outcome = Outcome::Answered;
    again.httpStatus = 200;
    // A resubmit carrying only engine 4 replaces that row and marks it retried, and leaves rows 1
    // and 6 as they were.
    applyPass(run, {again}, RunKind::Resubmit);
    EXPECT_EQ(rowsOf(run), (std::vector<std::pair<int, std::string>>{
                               {1, "answered 200"},
                               {4, "answered 200 (retried)"},
                               {6, "not reached (run stopped)"}}));
    // The reason follows the outcome text after a colon.
    EXPECT_EQ(bad.describe(), "connection failed: connection refused");
}

TEST(RecordedRun, TimesAreIsoWithTheirOffset)
{
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    ::setenv("TZ", "UTC-05:30", 1);
    ::tzset();
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797417725042));
    const std::string local = isoLocalTime(time);
    const std::string precise = isoLocalTime(time, true);
    // The old zone is restored and re-read before the checks, so later tests run in the zone they
    // started with.
    if (saved)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(local, "2026-12-16T16:12:05+05:30");
    // Only the precise form keeps the milliseconds.
    EXPECT_EQ(precise, "2026-12-16T16:12:05.042+05:30");
}
