// What a run records of each engine: every way an engine can end, timed
// through the tick counter, without changing anything the run shows.
#include "core/run/run_outcome.h"
#include "core/run/run_sequencer.h"
#include "fake_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orlavo;
using orlavo::test::FakeBrowser;
using orlavo::test::FakeClock;

namespace {

EngineTable tableWith(std::initializer_list<int> ticked)
{
    EngineTable table;
    for (int n = 1; n <= EngineCount; ++n)
        table[n] = {"Engine " + std::to_string(n), "http://e" + std::to_string(n) + ".test/add", false};
    for (int n : ticked)
        table[n].selected = true;
    return table;
}

LoadEnding ending(LoadEnding::Error error, int status, std::string text = {},
                  std::string address = "http://e3.test/done")
{
    LoadEnding e;
    e.error = error;
    e.httpStatus = status;
    e.errorText = std::move(text);
    e.finalAddress = std::move(address);
    e.title = "Thanks";
    return e;
}

// The clock starts at reading 10000, so an engine sent by submit before any tick records startMs
// 10000.
class RunOutcomes : public ::testing::Test
{
protected:
    // at only moves the clock, for reports and button presses that come between ticks; tickAt also
    // runs a tick.
    void at(std::uint64_t ms) { clock.ms = ms; }
    void tickAt(std::uint64_t ms)
    {
        at(ms);
        run.tick();
    }
    // The entry is found by engine number rather than by position, and an engine missing from the
    // run throws, which fails the test instead of returning a wrong entry.
    const EngineOutcome& outcomeOf(int engine) const
    {
        for (const EngineOutcome& entry : run.outcomes()) {
            if (entry.engineNumber == engine)
                return entry;
        }
        throw std::logic_error("engine not in the run");
    }

    FakeBrowser pane;
    FakeClock clock{10000};
    // It is declared after pane and clock, so both are already constructed when the sequencer is
    // given them.
    RunSequencer run{pane, clock};
};

// These are the four ways engine 3 is left after its optional report: the pane goes idle before a
// tick, ticks run until the limit, Next, or Stop.
enum class Then { PageEnds, TimeRunsOut, Next, Stop };

struct EndingCase
{
    const char* name;
    // Every report arrives at 11500, and a duration taken from it is 11500 - 10000 = 1500 whatever
    // ends the engine afterwards.
    std::optional<LoadEnding> report; // reported 1.5 s after the request
    Then then;
    Outcome outcome;
    int status;
    std::string reason;
    std::string finalAddress;
    std::uint64_t durationMs;
};

} // namespace

// Engine 3 of a run of 3 and 7 ends each way; engine 7 follows or is not reached.
TEST(RunOutcomeTable, EveryEndingOfAnEngine)
{
    using E = LoadEnding::Error;
    // Where there is a report, the duration is fixed when the report arrives, not when the engine
    // is left. For example, "Next after the page ended" still records Answered in 1500 ms. An
    // error report with status 500 counts as an HTTP error and keeps no reason text, while a
    // refusal or certificate error keeps it. A status of 0 with no error counts as answered.
    const std::vector<EndingCase> cases = {
        {"answered after a redirect", ending(E::None, 200, {}, "http://e3.test/moved"),
         Then::PageEnds, Outcome::Answered, 200, "", "http://e3.test/moved", 1500},
        {"answered 302", ending(E::None, 302), Then::PageEnds, Outcome::Answered, 302, "",
         "http://e3.test/done", 1500},
        {"HTTP error 404", ending(E::None, 404), Then::PageEnds, Outcome::HttpError, 404, "",
         "http://e3.test/done", 1500},
        {"HTTP error 500 reported as a failure", ending(E::Other, 500, "server error"),
         Then::PageEnds, Outcome::HttpError, 500, "", "http://e3.test/done", 1500},
        {"host not found", ending(E::HostNotFound, 0, "ERR_NAME_NOT_RESOLVED"), Then::PageEnds,
         Outcome::HostNotFound, 0, "", "http://e3.test/done", 1500},
        {"refused", ending(E::ConnectionFailed, 0, "connection refused"), Then::PageEnds,
         Outcome::ConnectionFailed, 0, "connection refused", "http://e3.test/done", 1500},
        {"certificate", ending(E::Certificate, 0, "bad certificate"), Then::PageEnds,
         Outcome::CertificateError, 0, "bad certificate", "http://e3.test/done", 1500},
        {"page arrived, status not told", ending(E::None, 0), Then::PageEnds,
         Outcome::Answered, 0, "", "http://e3.test/done", 1500},
        {"status 1xx is no answer", ending(E::None, 101), Then::PageEnds, Outcome::HttpError,
         101, "", "http://e3.test/done", 1500},
        {"60 s limit", std::nullopt, Then::TimeRunsOut, Outcome::TimedOut, 0, "", "", 61000},
        {"Next", std::nullopt, Then::Next, Outcome::Skipped, 0, "", "", 3000},
        {"Next after the page ended", ending(E::None, 200), Then::Next, Outcome::Answered, 200,
         "", "http://e3.test/done", 1500},
        {"Stop", std::nullopt, Then::Stop, Outcome::Stopped, 0, "", "", 3000},
    };

    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowser pane;
        FakeClock clock{10000};
        // Each case builds its own pane, clock and sequencer, so no outcome from one case reaches
        // the next.
        RunSequencer run(pane, clock);
        run.submit(tableWith({7, 3}));
        ASSERT_EQ(run.outcomes().size(), 2u);
        EXPECT_EQ(run.outcomes()[0].outcome, Outcome::Loading);
        EXPECT_EQ(run.outcomes()[1].outcome, Outcome::Waiting);
        clock.ms = 11000;
        // This first tick, at 11000, starts the 60 s limit, but startMs stays at the submit
        // reading of 10000.
        run.tick(); // the limit starts here

        if (c.report) {
            clock.ms = 11500;
            const RunDisplay before = run.display();
            // The report only records the ending: the display, the Loading outcome and the ended
            // list stay as they were until a tick finds the pane idle.
            run.loadEnded(*c.report);
            // The report alone moves nothing: the busy test does that.
            EXPECT_EQ(run.display(), before);
            EXPECT_EQ(run.outcomes()[0].outcome, Outcome::Loading);
            EXPECT_TRUE(run.takeEnded().empty());
        }
        switch (c.then) {
        case Then::PageEnds:
            pane.isBusy = false;
            clock.ms = 12000;
            run.tick();
            break;
        case Then::TimeRunsOut:
            // The limit started at the first tick, 11 s.
            for (std::uint64_t t = 12000; t <= 71000; t += 1000) {
                clock.ms = t;
                run.tick();
            }
            break;
        case Then::Next:
            clock.ms = 13000;
            run.next();
            break;
        case Then::Stop:
            clock.ms = 13000;
            run.stop();
            break;
        }

        const EngineOutcome& e3 = run.outcomes()[0];
        EXPECT_EQ(e3.engineNumber, 3);
        EXPECT_EQ(e3.name, "Engine 3");
        EXPECT_EQ(e3.request, "http://e3.test/add");
        EXPECT_EQ(e3.outcome, c.outcome);
        EXPECT_EQ(e3.httpStatus, c.status);
        EXPECT_EQ(e3.reason, c.reason);
        EXPECT_EQ(e3.finalAddress, c.finalAddress);
        // Every case starts timing at submit, even though the limit starts at the first tick.
        EXPECT_EQ(e3.startMs, std::optional<std::uint64_t>(10000));
        EXPECT_EQ(e3.durationMs, c.durationMs);

        const EngineOutcome& e7 = run.outcomes()[1];
        const std::vector<EngineOutcome> ended = run.takeEnded();
        // Stop marks the engine that was never sent as NotReached and hands it over together with
        // engine 3. Otherwise engine 7 was sent at the reading where engine 3 was left: 12000,
        // 71000 or 13000.
        if (c.then == Then::Stop) {
            EXPECT_EQ(e7.outcome, Outcome::NotReached);
            ASSERT_EQ(ended.size(), 2u);
            EXPECT_EQ(ended[1].engineNumber, 7);
        } else {
            EXPECT_EQ(e7.outcome, Outcome::Loading);
            EXPECT_EQ(e7.startMs, std::optional<std::uint64_t>(clock.ms));
            ASSERT_EQ(ended.size(), 1u);
        }
        EXPECT_EQ(ended[0].engineNumber, 3);
        EXPECT_EQ(ended[0].outcome, c.outcome);
        // takeEnded hands each ended engine over once; a second call right away is empty.
        EXPECT_TRUE(run.takeEnded().empty());
    }
}

// The pane was idle at the tick, but the report of how its load ended had not
// come through yet: it arrives after the next engine was sent, and still
// counts for the engine it belongs to.
TEST_F(RunOutcomes, AReportThatComesAfterTheNextEngineWasSent)
{
    run.submit(tableWith({3, 7}));
    // At this tick engine 3 has no report yet, so the run moves on to engine 7 while engine 3
    // stays Loading and nothing is handed over.
    pane.isBusy = false;
    tickAt(12000);
    EXPECT_EQ(outcomeOf(3).outcome, Outcome::Loading);
    EXPECT_EQ(outcomeOf(7).outcome, Outcome::Loading);
    EXPECT_TRUE(run.takeEnded().empty());

    LoadEnding late = ending(LoadEnding::Error::None, 200);
    // This flag marks the report as belonging to the load before the current one, so it settles
    // engine 3: 12100 - 10000 = 2100 ms. Engine 7 stays untouched.
    late.ofEarlierLoad = true;
    at(12100);
    run.loadEnded(late);
    EXPECT_EQ(outcomeOf(3).outcome, Outcome::Answered);
    EXPECT_EQ(outcomeOf(3).durationMs, 2100u);
    EXPECT_EQ(outcomeOf(7).outcome, Outcome::Loading);
    ASSERT_EQ(run.takeEnded().size(), 1u);

    // The last engine's report may come after the run went idle.
    pane.isBusy = false;
    tickAt(13000);
    EXPECT_FALSE(run.running());
    // Engine 7 was sent at 12000, so its report at 13200 gives 1200 ms even though the run went
    // idle at 13000.
    at(13200);
    run.loadEnded(ending(LoadEnding::Error::HostNotFound, 0));
    EXPECT_EQ(outcomeOf(7).outcome, Outcome::HostNotFound);
    EXPECT_EQ(outcomeOf(7).durationMs, 1200u);
    ASSERT_EQ(run.takeEnded().size(), 1u);

    // A report for nothing that is waiting is dropped.
    run.loadEnded(ending(LoadEnding::Error::None, 500));
    EXPECT_EQ(outcomeOf(7).outcome, Outcome::HostNotFound);
    EXPECT_TRUE(run.takeEnded().empty());
}

// An engine whose report never comes is settled when the next run starts, so
// the history still gets its line.
TEST_F(RunOutcomes, AReportThatNeverComesIsSettledByTheNextRun)
{
    // The pane goes idle and the run ends with no report, so engine 5 stays Loading and is not
    // handed over.
    run.submit(tableWith({5}));
    pane.isBusy = false;
    tickAt(11000);
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(run.takeEnded().empty());

    // The new submit first hands engine 5 over as ConnectionFailed and only then replaces the
    // outcomes with engine 6's run.
    run.submit(tableWith({6}));
    const std::vector<EngineOutcome> ended = run.takeEnded();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].engineNumber, 5);
    EXPECT_EQ(ended[0].outcome, Outcome::ConnectionFailed);
    ASSERT_EQ(run.outcomes().size(), 1u);
    EXPECT_EQ(run.outcomes()[0].engineNumber, 6);
}

// Recording outcomes leaves the pane's calls and the page exactly as a run
// without any report has them.
TEST_F(RunOutcomes, ReportsChangeNothingTheRunDoes)
{
    FakeBrowser quietPane;
    FakeClock quietClock{10000};
    RunSequencer quiet(quietPane, quietClock);
    const EngineTable table = tableWith({1, 2, 3, 4});
    run.submit(table);
    quiet.submit(table);
    // Only one run gets reports, each at a multiple of 7000 ms followed by an idle pane. Both get
    // Next at 15000. The displays must match after every tick and the pane calls must match at the
    // end.
    for (std::uint64_t t = 11000; t < 200000; t += 1000) {
        if (t == 15000) {
            run.next();
            quiet.next();
        }
        if (t % 7000 == 0) {
            run.loadEnded(ending(LoadEnding::Error::None, 200));
            pane.isBusy = false;
            quietPane.isBusy = false;
        }
        tickAt(t);
        quietClock.ms = t;
        quiet.tick();
        ASSERT_EQ(run.display(), quiet.display()) << t;
    }
    EXPECT_EQ(pane.calls, quietPane.calls);
}

TEST_F(RunOutcomes, ASubmitThatQueuesNothingKeepsTheLastRun)
{
    run.submit(tableWith({2}));
    run.stop();
    // Nothing is ticked, so no run starts and the stopped run's outcomes stay in place.
    run.submit(tableWith({}));
    ASSERT_EQ(run.outcomes().size(), 1u);
    EXPECT_EQ(run.outcomes()[0].outcome, Outcome::Stopped);
}

// Resubmit failed: exactly the engines that did not answer 2xx or 3xx.
TEST_F(RunOutcomes, ResubmitRunsOnlyTheFailedEngines)
{
    using E = LoadEnding::Error;
    run.submit(tableWith({1, 2, 3, 4, 5}));
    const std::vector<std::optional<LoadEnding>> endings = {
        ending(E::None, 200), ending(E::None, 404), ending(E::None, 0),
        ending(E::HostNotFound, 0), std::nullopt};
    std::uint64_t t = 11000;
    // Each reported ending is followed by an idle tick that moves to the next engine. The missing
    // fifth ending stands for pressing Stop while engine 5 loads.
    for (const auto& e : endings) {
        if (e) {
            run.loadEnded(*e);
            pane.isBusy = false;
            tickAt(t += 1000);
        } else {
            run.stop();
        }
    }
    // Engine 1 answered 200 and engine 3 counts as answered with status 0. That leaves 2 (404), 4
    // (host not found) and 5 (stopped).
    EXPECT_EQ(failedEngines(run.outcomes()), (std::vector<int>{2, 4, 5}));

    EngineTable table = tableWith({1, 2, 3, 4, 5});
    // selectOnly returns a new table with only the failed engines ticked, as the check on the
    // original table below shows.
    const EngineTable only = selectOnly(table, failedEngines(run.outcomes()));
    EXPECT_TRUE(table[1].selected); // the user's ticks are a different table
    pane.calls.clear();
    run.submit(only);
    ASSERT_EQ(run.outcomes().size(), 3u);
    EXPECT_EQ(run.outcomes()[0].engineNumber, 2);
    EXPECT_EQ(run.outcomes()[1].engineNumber, 4);
    EXPECT_EQ(run.outcomes()[2].engineNumber, 5);
    // Only engine 2 is navigated at submit; engines 4 and 5 wait for later ticks.
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"navigate http://e2.test/add"}));
}

TEST(OutcomeWords, RoundTripAndDescribe)
{
    // Each outcome must have non-empty words that map back to the same outcome.
    for (Outcome o : {Outcome::Waiting, Outcome::Loading, Outcome::Answered, Outcome::HttpError,
                      Outcome::HostNotFound, Outcome::ConnectionFailed, Outcome::CertificateError,
                      Outcome::TimedOut, Outcome::Skipped, Outcome::Stopped, Outcome::NotReached}) {
        ASSERT_FALSE(outcomeWords(o).empty());
        EXPECT_EQ(outcomeFromWords(outcomeWords(o)), o);
    }
    // A trailing space is enough to make the words unknown, so the match is exact.
    EXPECT_EQ(outcomeFromWords("answered "), std::nullopt);

    EngineOutcome e;
    e.outcome = Outcome::HttpError;
    e.httpStatus = 404;
    EXPECT_EQ(e.describe(), "HTTP error 404");
    e.outcome = Outcome::ConnectionFailed;
    e.httpStatus = 0;
    e.reason = "connection refused";
    EXPECT_EQ(e.describe(), "connection failed: connection refused");
    e.outcome = Outcome::TimedOut;
    EXPECT_EQ(e.describe(), "left after 60 s");
}
