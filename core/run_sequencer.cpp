/*
 * Drives a run of the selected engines through the browser pane, one engine at a time, and keeps
 * one outcome per queued engine. submit copies the table, lists the selected engine numbers in
 * RunQueue from position 1, and Submit_Now loads the first. Each tick advances the clock. It also
 * leaves the engine on screen when the pane is no longer busy, or when EngineTimeLimitMs has
 * passed since the engine's first tick. loadEnded only stores the pane's report; leaveOnScreen
 * settles it into an outcome, and finish queues a copy for takeEnded.
 */
#include "core/run_sequencer.h"

#include <algorithm>

namespace orlavo {

namespace {

// At least two digits, zero-padded: 7 gives "07", 123 gives "123".
std::string twoDigits(std::int64_t value)
{
    std::string digits = std::to_string(value);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return digits;
}

} // namespace

RunSequencer::RunSequencer(BrowserPane& browser, const TickCounter& ticks)
    : m_browser(browser), m_ticks(ticks)
{
}

void RunSequencer::submit(const EngineTable& engines)
{
    // Ignored while Running, so a second submit cannot rebuild the queue mid-run.
    if (Running)
        return;

    m_engines = engines;
    EngineTickStart.reset();
    ClockSeconds = 0;
    ClockMinutes = 0;
    ClockHours = 0;
    ClockTickStart.reset();
    RunCount = 0;
    // RunCount is raised before each store, so the first selected engine lands at RunQueue[1];
    // with engines 3 and 4 ticked, RunCount ends at 2.
    for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
        if (m_engines[n].Selected)
            RunQueue[++RunCount] = n;
    }
    RunPos = 1;
    // An empty selection starts nothing and leaves the last run's outcomes in place.
    if (RunCount == 0)
        return;

    // A report still owed by the last run is not coming any more.
    settleAwaiting();
    // The waiting entry's index belongs to the old outcomes, which is why it was settled before
    // this clear.
    m_onScreen.reset();
    m_outcomes.clear();
    // Outcome entries are built in queue order, each starting as Waiting, with the request frozen
    // at this submit.
    for (int pos = 1; pos <= RunCount; ++pos) {
        const SearchEngine& engine = m_engines[RunQueue[pos]];
        EngineOutcome entry;
        entry.EngineNumber = RunQueue[pos];
        entry.EngineName = engine.EngineName;
        entry.request = engine.SubmitUrl;
        m_outcomes.push_back(std::move(entry));
    }

    m_display.stopEnabled = true;
    m_display.submitEnabled = false;
    // Next is only offered when a second engine exists.
    if (RunCount > 1)
        m_display.nextEnabled = true;
    // Running is set before Submit_Now navigates, so a failure in the pane still leaves a run that
    // tick can advance.
    Running = true;
    Submit_Now(RunQueue[1]);
}

void RunSequencer::Submit_Now(int EngineNumber)
{
    const SearchEngine& engine = m_engines[EngineNumber];
    m_display.Label18 = engine.EngineName;
    // Cleared so that the previous engine's stored report cannot settle this one.
    m_ending.reset();
    m_onScreen.reset();
    // The first unfinished entry for this engine becomes Loading and gets its start reading;
    // finished entries are passed over.
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i].EngineNumber == EngineNumber && !m_outcomes[i].finished()) {
            m_outcomes[i].outcome = Outcome::Loading;
            m_outcomes[i].startMs = m_ticks.now();
            m_onScreen = i;
            break;
        }
    }
    m_browser.navigate(engine.SubmitUrl);
}

void RunSequencer::loadEnded(const LoadEnding& ending)
{
    const std::uint64_t now = m_ticks.now();
    auto timeUntilNow = [&](EngineOutcome& entry) {
        entry.durationMs = entry.startMs ? elapsedSince(*entry.startMs, now) : 0;
    };
    // The engine on screen keeps its report until it is left: a page may
    // still go on to load another.
    if (!ending.ofEarlierLoad && m_onScreen) {
        // Kept, not applied: the outcome is settled when the engine is left, and the duration is
        // measured up to this report.
        m_ending = ending;
        timeUntilNow(m_outcomes[*m_onScreen]);
        return;
    }
    // A report of an earlier load, or one coming after the run went idle, closes the entry the
    // busy test left waiting; otherwise it is ignored.
    if (m_awaiting) {
        EngineOutcome& entry = m_outcomes[*m_awaiting];
        applyEnding(entry, ending);
        timeUntilNow(entry);
        finish(*m_awaiting);
        m_awaiting.reset();
    }
}

std::vector<EngineOutcome> RunSequencer::takeEnded()
{
    std::vector<EngineOutcome> ended;
    // m_ended is left empty, so each outcome is handed out once.
    ended.swap(m_ended);
    return ended;
}

void RunSequencer::finish(std::size_t index)
{
    m_ended.push_back(m_outcomes[index]);
}

void RunSequencer::settleAwaiting()
{
    if (!m_awaiting)
        return;
    EngineOutcome& entry = m_outcomes[*m_awaiting];
    // The waiting slot holds one entry, so when a new leave needs it before the report arrived,
    // the old entry is closed as a failed connection.
    entry.outcome = Outcome::ConnectionFailed;
    entry.reason = "the browser reported no ending";
    finish(*m_awaiting);
    m_awaiting.reset();
}

void RunSequencer::leaveOnScreen(Leave why, std::uint64_t now)
{
    // Settling first frees the waiting slot that this leave may take.
    settleAwaiting();
    if (!m_onScreen)
        return;
    const std::size_t index = *m_onScreen;
    EngineOutcome& entry = m_outcomes[index];
    m_onScreen.reset();
    // A stored report wins for idle, Next and Stop leaves. At the limit the pane is still busy,
    // since an idle pane was left earlier in the same tick, so the engine times out.
    if (m_ending && why != Leave::Limit) {
        // The page had ended; whatever left it afterwards changes nothing.
        applyEnding(entry, *m_ending);
        m_ending.reset();
        finish(index);
        return;
    }
    // Measured up to the leave; an idle leave is measured again when its report arrives.
    entry.durationMs = entry.startMs ? elapsedSince(*entry.startMs, now) : 0;
    switch (why) {
    case Leave::Idle:
        // The pane is idle but its report has not come through yet.
        entry.outcome = Outcome::Loading;
        // Left unfinished: loadEnded or the next settleAwaiting finishes it.
        m_awaiting = index;
        return;
    case Leave::Limit:
        // The timed-out entry records the address that its stored report gave.
        if (m_ending)
            entry.finalAddress = m_ending->finalAddress;
        entry.outcome = Outcome::TimedOut;
        break;
    case Leave::Next:
        entry.outcome = Outcome::Skipped;
        break;
    case Leave::Stop:
        entry.outcome = Outcome::Stopped;
        break;
    }
    m_ending.reset();
    finish(index);
}

void RunSequencer::next()
{
    // A disabled button cannot be clicked.
    if (!m_display.nextEnabled || RunPos >= RunCount)
        return;
    // The current engine is settled before the pane is stopped or the position moves.
    leaveOnScreen(Leave::Next, m_ticks.now());
    // The next tick takes a fresh start reading for the new engine's limit.
    EngineTickStart.reset();
    ++RunPos;
    m_browser.stop();
    Submit_Now(RunQueue[RunPos]);
}

void RunSequencer::stop()
{
    if (!m_display.stopEnabled)
        return;
    leaveOnScreen(Leave::Stop, m_ticks.now());
    // Engines never reached are marked NotReached and handed over after the one on screen.
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i].outcome == Outcome::Waiting) {
            m_outcomes[i].outcome = Outcome::NotReached;
            finish(i);
        }
    }
    // With RunPos at RunCount, tick keeps Next disabled.
    RunPos = RunCount;
    setIdle();
    // The pane stops only after the run is idle.
    m_browser.stop();
}

void RunSequencer::advance(Leave why, std::uint64_t now)
{
    leaveOnScreen(why, now);
    // When more engines are queued, the next one is loaded and its limit restarted.
    if (RunPos < RunCount) {
        EngineTickStart.reset();
        ++RunPos;
        m_browser.stop();
        Submit_Now(RunQueue[RunPos]);
        return;
    }
    // The run ends. The last engine's page stays and may go on loading.
    EngineTickStart.reset();
    RunPos = RunCount;
    setIdle();
}

void RunSequencer::setIdle()
{
    m_display.Label18 = "none";
    m_display.stopEnabled = false;
    m_display.nextEnabled = false;
    m_display.submitEnabled = true;
    Running = false;
}

std::uint64_t RunSequencer::elapsedSince(std::uint64_t start, std::uint64_t now) const
{
    // Clamped at 0, should the counter read earlier than the start.
    return now >= start ? now - start : 0;
}

void RunSequencer::updateClock(std::uint64_t now)
{
    // One start reading per run: the time since then gives all three fields,
    // so the clock keeps pace however long the run lasts.
    if (!ClockTickStart)
        ClockTickStart = now;
    // Derived fresh from one start reading at each tick: 125 s gives 0 hours, 2 minutes and 5
    // seconds.
    const std::uint64_t seconds = elapsedSince(*ClockTickStart, now) / 1000;
    ClockSeconds = static_cast<int>(seconds % 60);
    ClockMinutes = static_cast<int>(seconds / 60 % 60);
    ClockHours = static_cast<std::int64_t>(seconds / 3600);
}

void RunSequencer::showClock()
{
    m_display.Label33 = ": " + twoDigits(ClockSeconds);
    m_display.Label36 = ": " + twoDigits(ClockMinutes);
    m_display.Label37 = twoDigits(ClockHours);
}

void RunSequencer::tick()
{
    const std::uint64_t now = m_ticks.now();

    // The clock counts also while idle; only a run shows it.
    updateClock(now);
    if (Running)
        showClock();

    // Next is disabled once the last position is reached.
    if (RunPos == RunCount)
        m_display.nextEnabled = false;

    // Tested before the limit, so a page that finished in time ends by its report, not as timed
    // out.
    if (Running && !m_browser.busy())
        advance(Leave::Idle, now);

    // Per-engine limit. Idle, it has nothing to leave: the idle state is
    // already shown.
    if (!Running)
        return;
    // EngineTickStart is taken at the first tick after a load, so the limit may run up to one tick
    // past 60 s from sending.
    if (!EngineTickStart)
        EngineTickStart = now;
    if (elapsedSince(*EngineTickStart, now) >= EngineTimeLimitMs)
        advance(Leave::Limit, now);
}

void RunSequencer::progress(std::int32_t Progress, std::int32_t ProgressMax)
{
    // -1 marks a completed load and leaves the display as it is.
    if (Progress == -1)
        return;
    // With ProgressMax 0, ProgressBar1 keeps its value while Label44 is rewritten from it.
    if (ProgressMax != 0) {
        // Computed in 64 bits, then clamped to 0..100: 50 of 200 gives 25.
        const std::int64_t percent = std::int64_t{Progress} * 100 / ProgressMax;
        m_display.ProgressBar1 = static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
    }
    m_display.Label44 = std::to_string(m_display.ProgressBar1) + " %";
}

} // namespace orlavo
