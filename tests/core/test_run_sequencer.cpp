#include "core/run/run_sequencer.h"
#include "fake_run.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orlavo;
using orlavo::test::FakeBrowser;
using orlavo::test::FakeClock;

namespace {

std::string urlOf(int n) { return "http://engine" + std::to_string(n) + ".test/add"; }
std::string nameOf(int n) { return "Engine " + std::to_string(n); }
std::string navigateTo(int n) { return "navigate " + urlOf(n); }

EngineTable tableWith(std::initializer_list<int> ticked)
{
    EngineTable table;
    for (int n = 1; n <= EngineCount; ++n)
        table[n] = {nameOf(n), urlOf(n), false};
    for (int n : ticked)
        table[n].selected = true;
    return table;
}

struct Clock
{
    std::string hours, minutes, seconds;
};

class RunSequencerTest : public ::testing::Test
{
protected:
    // Ticks once a second, as m_runTimer does.
    void tickAt(std::uint64_t ms)
    {
        clock.ms = ms;
        run.tick();
    }
    void expectIdle() const
    {
        const RunDisplay& d = run.display();
        EXPECT_FALSE(run.running());
        EXPECT_EQ(d.engine, "none");
        EXPECT_TRUE(d.submitEnabled);
        EXPECT_FALSE(d.stopEnabled);
        EXPECT_FALSE(d.nextEnabled);
    }
    void expectRunning(int engine, bool next) const
    {
        const RunDisplay& d = run.display();
        EXPECT_TRUE(run.running());
        EXPECT_EQ(d.engine, nameOf(engine));
        EXPECT_FALSE(d.submitEnabled);
        EXPECT_TRUE(d.stopEnabled);
        EXPECT_EQ(d.nextEnabled, next);
    }
    void expectClock(const Clock& c) const
    {
        EXPECT_EQ(run.display().hours, c.hours);
        EXPECT_EQ(run.display().minutes, c.minutes);
        EXPECT_EQ(run.display().seconds, c.seconds);
    }

    FakeBrowser browser;
    FakeClock clock;
    RunSequencer run{browser, clock};
};

TEST_F(RunSequencerTest, StartsIdleWithTheBuiltLabels)
{
    expectIdle();
    expectClock({"00", ": 00", ": 00 "});
    EXPECT_EQ(run.display().progress, 0);
    EXPECT_EQ(run.display().progressText, "0 %");

    // Idle ticks count the clock but show nothing and touch no pane.
    for (std::uint64_t t = 0; t <= 120000; t += 1000)
        tickAt(t);
    expectIdle();
    expectClock({"00", ": 00", ": 00 "});
    EXPECT_TRUE(browser.calls.empty());
}

TEST_F(RunSequencerTest, RunsTickedEnginesInEngineOrderAndLeavesTheLastPage)
{
    run.submit(tableWith({29, 3, 7}));
    expectRunning(3, true);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(3)}));

    tickAt(1000); // still loading
    expectRunning(3, true);

    browser.isBusy = false;
    tickAt(2000);
    expectRunning(7, true);

    browser.isBusy = false;
    tickAt(3000);
    expectRunning(29, true); // Next greys only at the following tick

    tickAt(4000);
    expectRunning(29, false);

    browser.isBusy = false;
    tickAt(5000);
    expectIdle();
    // The last engine is not stopped when the run ends.
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(3), "stop", navigateTo(7),
                                                         "stop", navigateTo(29)}));
}

TEST_F(RunSequencerTest, FreezesRequestsAndTicksAtSubmit)
{
    EngineTable table = tableWith({1, 2});
    run.submit(table);
    table[2].submitUrl = "http://changed.test/";
    table[2].selected = false;
    table[5].selected = true;

    browser.isBusy = false;
    tickAt(1000);
    browser.isBusy = false;
    tickAt(2000);
    expectIdle();
    EXPECT_EQ(browser.calls,
              (std::vector<std::string>{navigateTo(1), "stop", navigateTo(2)}));
}

TEST_F(RunSequencerTest, SubmitWithNothingTickedChangesNothingVisible)
{
    // A finished run leaves its time on the labels.
    run.submit(tableWith({4}));
    tickAt(0);
    tickAt(75000); // limit reached: the clock shows 1:15, then the run ends
    expectIdle();
    expectClock({"00", ": 01", ": 15"});
    const RunDisplay before = run.display();
    browser.calls.clear();

    run.submit(tableWith({}));
    EXPECT_EQ(run.display(), before);
    EXPECT_TRUE(browser.calls.empty());
    tickAt(80000);
    EXPECT_EQ(run.display(), before);
    EXPECT_TRUE(browser.calls.empty());
}

TEST_F(RunSequencerTest, SingleEngineNeverEnablesNext)
{
    run.submit(tableWith({12}));
    expectRunning(12, false);
    tickAt(1000);
    expectRunning(12, false);
    run.next();
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(12)}));

    browser.isBusy = false;
    tickAt(2000);
    expectIdle();
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(12)}));
}

// However an engine is left, the next one gets its own 60 seconds: from the
// same tick when the tick left it for an idle pane, from the next tick when
// the limit ran out or Next was pressed. Engine 1's limit starts at reading 0.
TEST_F(RunSequencerTest, TheNextEnginesLimitStartsWhereTheTriggerSays)
{
    enum class Trigger { TimeLimit, IdlePane, Next };
    const struct {
        const char* name;
        Trigger trigger;
        std::uint64_t leftAt;       // when engine 1 is left
        std::uint64_t limitStarts;  // when engine 2's limit starts
    } rows[] = {
        {"time limit", Trigger::TimeLimit, 60000, 61000},
        {"idle pane", Trigger::IdlePane, 10000, 10000},
        {"Next", Trigger::Next, 50500, 51000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeBrowser pane;
        FakeClock ticks;
        RunSequencer sequencer{pane, ticks};
        const auto tickAt = [&](std::uint64_t ms) {
            ticks.ms = ms;
            sequencer.tick();
        };
        sequencer.submit(tableWith({1, 2, 3}));
        tickAt(0);
        switch (row.trigger) {
        case Trigger::TimeLimit:
            tickAt(row.leftAt - 1);
            EXPECT_EQ(sequencer.display().engine, nameOf(1));
            tickAt(row.leftAt);
            break;
        case Trigger::IdlePane:
            pane.isBusy = false;
            tickAt(row.leftAt);
            break;
        case Trigger::Next:
            tickAt(row.leftAt - 500);
            ticks.ms = row.leftAt;
            sequencer.next();
            break;
        }
        EXPECT_EQ(sequencer.display().engine, nameOf(2));
        if (row.limitStarts != row.leftAt)
            tickAt(row.limitStarts);
        tickAt(row.limitStarts + 59999);
        EXPECT_EQ(sequencer.display().engine, nameOf(2));
        tickAt(row.limitStarts + 60000);
        EXPECT_EQ(sequencer.display().engine, nameOf(3));
        EXPECT_EQ(pane.calls, (std::vector<std::string>{navigateTo(1), "stop", navigateTo(2),
                                                        "stop", navigateTo(3)}));
    }
}

TEST_F(RunSequencerTest, TheLastEngineIsLeftAtItsLimitAndGoesOnLoading)
{
    run.submit(tableWith({4}));
    tickAt(0);
    tickAt(59999);
    expectRunning(4, false);
    tickAt(60000);
    expectIdle();
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(4)}));
    EXPECT_TRUE(browser.isBusy);
}

TEST_F(RunSequencerTest, NextOnTheLastEngineDoesNothingAndTheNextTickGreysIt)
{
    run.submit(tableWith({2, 5}));
    tickAt(0);
    run.next();
    expectRunning(5, true);
    run.next();
    expectRunning(5, true);
    tickAt(1000);
    expectRunning(5, false);
    run.next();
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(2), "stop", navigateTo(5)}));
}

TEST_F(RunSequencerTest, StopEndsTheRunAndFreezesTheClock)
{
    run.submit(tableWith({3, 7, 29}));
    tickAt(0);
    tickAt(5000);
    run.stop();
    expectIdle();
    expectClock({"00", ": 00", ": 05"});
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(3), "stop"}));

    tickAt(9000);
    expectClock({"00", ": 00", ": 05"});
    run.stop(); // disabled now: no second stop
    run.next();
    EXPECT_EQ(browser.calls.size(), 2u);

    // A new Submit starts again from the first ticked engine.
    run.submit(tableWith({3, 7, 29}));
    expectRunning(3, true);
    EXPECT_EQ(browser.calls.back(), navigateTo(3));
}

TEST_F(RunSequencerTest, SubmitDuringARunIsIgnored)
{
    run.submit(tableWith({1, 2}));
    run.submit(tableWith({30}));
    expectRunning(1, true);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(1)}));
}

// Each row: a run whose engine stays busy, one tick to start the clock and
// one after the given time. The fields come from the time since the start.
TEST_F(RunSequencerTest, ClockShowsTheTimeSinceTheFirstTickOfTheRun)
{
    struct Row
    {
        std::uint64_t after;
        Clock shown;
    };
    const Row rows[] = {
        {0, {"00", ": 00", ": 00"}},
        {999, {"00", ": 00", ": 00"}},
        {59999, {"00", ": 00", ": 59"}},
        {60000, {"00", ": 01", ": 00"}},
        {61000, {"00", ": 01", ": 01"}},
        {3599999, {"00", ": 59", ": 59"}},
        {3600000, {"01", ": 00", ": 00"}},
        {36000000 + 7 * 60000 + 9000, {"10", ": 07", ": 09"}},
        {100ull * 3600000, {"100", ": 00", ": 00"}},
    };
    std::uint64_t base = 5000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        run.submit(tableWith({1, 2, 3}));
        tickAt(base);
        expectClock({"00", ": 00", ": 00"});
        tickAt(base + row.after);
        expectClock(row.shown);
        run.stop();
        base += row.after + 1000;
    }
}

// The timer's ticks come late or early: here 999, 1001 and 1500 ms apart in
// turn, 3500 ms a round. The clock shows the time since the run's first tick
// whatever the spacing, over a run of half an hour.
TEST_F(RunSequencerTest, ClockKeepsPaceWithUnevenTicks)
{
    std::initializer_list<int> all = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                      12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                      23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    run.submit(tableWith(all));
    // The first display comes at the first tick; before it the labels keep
    // what they showed.
    expectClock({"00", ": 00", ": 00 "});

    struct Reading
    {
        int tick; // ticks after the first
        Clock shown;
    };
    const Reading readings[] = {
        {0, {"00", ": 00", ": 00"}},     // 0 ms
        {1, {"00", ": 00", ": 00"}},     // 999
        {2, {"00", ": 00", ": 02"}},     // 2000
        {3, {"00", ": 00", ": 03"}},     // 3500
        {4, {"00", ": 00", ": 04"}},     // 4499
        {5, {"00", ": 00", ": 05"}},     // 5500
        {51, {"00", ": 00", ": 59"}},    // 59500
        {52, {"00", ": 01", ": 00"}},    // 60499
        {53, {"00", ": 01", ": 01"}},    // 61500
        {54, {"00", ": 01", ": 03"}},    // 63000
        {309, {"00", ": 06", ": 00"}},   // 360500
        {1028, {"00", ": 19", ": 59"}},  // 1199000
        {1029, {"00", ": 20", ": 00"}},  // 1200500
        {1500, {"00", ": 29", ": 10"}},  // 1750000
    };
    const std::uint64_t steps[] = {999, 1001, 1500};
    std::uint64_t now = 700;
    int tick = 0;
    tickAt(now);
    for (const Reading& reading : readings) {
        while (tick < reading.tick) {
            now += steps[tick % 3];
            ++tick;
            tickAt(now);
        }
        SCOPED_TRACE("tick " + std::to_string(tick) + " at " + std::to_string(now));
        expectClock(reading.shown);
    }
    EXPECT_TRUE(run.running());
}

TEST_F(RunSequencerTest, ProgressFollowsThePaneWithinZeroToHundred)
{
    struct Row
    {
        std::int32_t progress, max;
        int bar;
    };
    const Row rows[] = {
        {50, 100, 50},
        {-1, 100, 50},   // a completed load keeps the last value
        {7, 0, 50},      // no maximum: bar kept, label rewritten
        {1, 3, 33},      {2, 3, 66},   // truncated
        {250, 100, 100}, {-5, 100, 0}, // clamped
        {INT_MAX, 1, 100},             // no overflow
        {INT_MIN, 1, 0},
        {INT_MIN, -1, 100},
        {-50, -100, 50},
        {-1, 0, 50},
        {100, 100, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.progress) + "/" + std::to_string(row.max));
        run.progress(row.progress, row.max);
        EXPECT_EQ(run.display().progress, row.bar);
        EXPECT_EQ(run.display().progressText, std::to_string(row.bar) + " %");
    }
    // Neither Submit nor Stop resets it.
    run.submit(tableWith({1}));
    run.stop();
    EXPECT_EQ(run.display().progressText, "100 %");
}

// The Qt pane never throws from navigate; if a pane did, the run stays whole
// and moves on at the next tick instead of being stuck half started.
TEST_F(RunSequencerTest, AFailingNavigateLeavesAConsistentRun)
{
    browser.failNavigate = true;
    EXPECT_THROW(run.submit(tableWith({6, 8})), std::runtime_error);
    expectRunning(6, true);

    // Not busy: the next engine is loaded, and fails as well.
    EXPECT_THROW(tickAt(1000), std::runtime_error);
    expectRunning(8, true);
    expectClock({"00", ": 00", ": 00"});

    browser.failNavigate = false;
    tickAt(2000);
    expectIdle();
    EXPECT_EQ(browser.calls, (std::vector<std::string>{navigateTo(6), "stop", navigateTo(8)}));
}

} // namespace
