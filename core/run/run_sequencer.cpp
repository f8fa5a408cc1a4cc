/*
 * Runs the ticked engines one after another in the browser pane and records how each one ended.
 * submit freezes the table, builds a 1-based queue of engine numbers and one outcome entry per
 * queued engine, then loadEngine navigates to the first. After that, tick drives the run: it
 * updates the clock, and it leaves the engine on screen once the pane is idle or its 60 s limit
 * has passed, then loads the next engine. loadEnded only stores the pane's report, leaveOnScreen
 * turns that report into a final outcome, and finish copies the outcome into the list that
 * takeEnded drains.
 */
#include "core/run/run_sequencer.h"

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
    // Nothing is reset while running, so a stray call cannot clear the queue or the outcomes of
    // the run in progress.
    if (m_running)
        return;

    m_engines = engines;
    m_engineTickStart.reset();
    m_clockSeconds = 0;
    m_clockMinutes = 0;
    m_clockHours = 0;
    m_clockTickStart.reset();
    m_queueLength = 0;
    // The queue is 1-based and filled in engine order: with engines 2 and 5 selected, m_queue[1]
    // is 2, m_queue[2] is 5 and m_queueLength is 2.
    for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
        if (m_engines[n].selected)
            m_queue[++m_queueLength] = n;
    }
    m_position = 1;
    // With nothing selected, the clock and queue are reset, but the previous run's outcomes and
    // the idle display stay, and no run starts.
    if (m_queueLength == 0)
        return;

    // A report still owed by the last run is not coming any more.
    settleAwaiting();
    // The awaiting index points into the old entries, so it had to be settled before they are
    // cleared here.
    m_onScreen.reset();
    m_outcomes.clear();
    // Entries follow queue order, so position p has its entry at index p - 1, and request keeps
    // the address as it is now.
    for (int pos = 1; pos <= m_queueLength; ++pos) {
        const SearchEngine& engine = m_engines[m_queue[pos]];
        EngineOutcome entry;
        entry.engineNumber = m_queue[pos];
        entry.name = engine.name;
        entry.request = engine.submitUrl;
        m_outcomes.push_back(std::move(entry));
    }

    m_display.stopEnabled = true;
    m_display.submitEnabled = false;
    // With one engine there is nothing to skip to, so Next stays disabled.
    if (m_queueLength > 1)
        m_display.nextEnabled = true;
    // Set before loadEngine, so Submit stays disabled and tick sees a run even if navigating
    // fails.
    m_running = true;
    loadEngine(m_queue[1]);
}

void RunSequencer::loadEngine(int engineNumber)
{
    const SearchEngine& engine = m_engines[engineNumber];
    m_display.engine = engine.name;
    // A report kept for the previous engine must not be applied to this one.
    m_ending.reset();
    m_onScreen.reset();
    // Only an unfinished entry is taken, and its start reading is what its duration is measured
    // from.
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i].engineNumber == engineNumber && !m_outcomes[i].finished()) {
            m_outcomes[i].outcome = Outcome::Loading;
            m_outcomes[i].startMs = m_ticks.now();
            m_onScreen = i;
            break;
        }
    }
    m_browser.navigate(engine.submitUrl);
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
        // Only the report and the duration so far are kept; the outcome stays Loading until
        // leaveOnScreen applies it.
        m_ending = ending;
        timeUntilNow(m_outcomes[*m_onScreen]);
        return;
    }
    // A report of an earlier load, or one arriving with nothing on screen, settles the engine the
    // busy test left waiting; with none waiting, the report is dropped.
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
    // Swapping hands over the list and leaves m_ended empty for the next batch.
    ended.swap(m_ended);
    return ended;
}

void RunSequencer::finish(std::size_t index)
{
    // A copy: later changes to the entry do not reach what was already handed over.
    m_ended.push_back(m_outcomes[index]);
}

void RunSequencer::settleAwaiting()
{
    if (!m_awaiting)
        return;
    EngineOutcome& entry = m_outcomes[*m_awaiting];
    // Only one engine can wait at a time, so when another leave comes first, the owed report is
    // given up as a connection failure.
    entry.outcome = Outcome::ConnectionFailed;
    entry.reason = "the browser reported no ending";
    finish(*m_awaiting);
    m_awaiting.reset();
}

void RunSequencer::leaveOnScreen(Leave why, std::uint64_t now)
{
    // Settled first because this leave may itself need the single waiting slot.
    settleAwaiting();
    if (!m_onScreen)
        return;
    const std::size_t index = *m_onScreen;
    EngineOutcome& entry = m_outcomes[index];
    m_onScreen.reset();
    // A stored report decides the outcome unless the limit ran out; the limit is only reached
    // while the pane is still busy, because an idle pane is left earlier in the same tick.
    if (m_ending && why != Leave::Limit) {
        // The page had ended; whatever left it afterwards changes nothing.
        applyEnding(entry, *m_ending);
        m_ending.reset();
        finish(index);
        return;
    }
    // The duration counts up to this leave; for an idle leave, the report measures it again when
    // it comes.
    entry.durationMs = entry.startMs ? elapsedSince(*entry.startMs, now) : 0;
    switch (why) {
    case Leave::Idle:
        // The pane is idle but its report has not come through yet.
        entry.outcome = Outcome::Loading;
        // The entry stays unfinished and off m_ended until loadEnded or settleAwaiting closes it.
        m_awaiting = index;
        return;
    case Leave::Limit:
        // When a report had come for it, a timed-out page keeps the address it had reached.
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
    if (!m_display.nextEnabled || m_position >= m_queueLength)
        return;
    // The on-screen engine becomes Skipped, or takes its stored report, before the pane is
    // stopped.
    leaveOnScreen(Leave::Next, m_ticks.now());
    // Emptied so that the next tick starts the new engine's 60 s afresh.
    m_engineTickStart.reset();
    ++m_position;
    m_browser.stop();
    loadEngine(m_queue[m_position]);
}

void RunSequencer::stop()
{
    if (!m_display.stopEnabled)
        return;
    leaveOnScreen(Leave::Stop, m_ticks.now());
    // Every engine not yet loaded becomes NotReached and is handed over after the on-screen one,
    // in run order.
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i].outcome == Outcome::Waiting) {
            m_outcomes[i].outcome = Outcome::NotReached;
            finish(i);
        }
    }
    // With the position at the end, tick keeps Next disabled.
    m_position = m_queueLength;
    setIdle();
    // The pane is stopped last, once the run is already idle.
    m_browser.stop();
}

void RunSequencer::advance(Leave why, std::uint64_t now)
{
    // Called only from tick, for an idle pane or a passed limit; it takes the same steps as Next,
    // without Next's button check.
    leaveOnScreen(why, now);
    if (m_position < m_queueLength) {
        m_engineTickStart.reset();
        ++m_position;
        m_browser.stop();
        loadEngine(m_queue[m_position]);
        return;
    }
    // The run ends. The last engine's page stays and may go on loading.
    m_engineTickStart.reset();
    m_position = m_queueLength;
    setIdle();
}

void RunSequencer::setIdle()
{
    m_display.engine = "none";
    m_display.stopEnabled = false;
    m_display.nextEnabled = false;
    m_display.submitEnabled = true;
    m_running = false;
}

std::uint64_t RunSequencer::elapsedSince(std::uint64_t start, std::uint64_t now) const
{
    // A reading earlier than the start gives 0 rather than wrapping around.
    return now >= start ? now - start : 0;
}

void RunSequencer::updateClock(std::uint64_t now)
{
    // One start reading per run: the time since then gives all three fields,
    // so the clock keeps pace however long the run lasts.
    if (!m_clockTickStart)
        m_clockTickStart = now;
    // For example, 3725 s since the start gives 1 hour, 2 minutes and 5 seconds.
    const std::uint64_t seconds = elapsedSince(*m_clockTickStart, now) / 1000;
    m_clockSeconds = static_cast<int>(seconds % 60);
    m_clockMinutes = static_cast<int>(seconds / 60 % 60);
    m_clockHours = static_cast<std::int64_t>(seconds / 3600);
}

void RunSequencer::showClock()
{
    m_display.seconds = ": " + twoDigits(m_clockSeconds);
    m_display.minutes = ": " + twoDigits(m_clockMinutes);
    // Hours are not wrapped, so 100 hours show as 100.
    m_display.hours = twoDigits(m_clockHours);
}

void RunSequencer::tick()
{
    const std::uint64_t now = m_ticks.now();

    // The clock counts also while idle; only a run shows it.
    updateClock(now);
    if (m_running)
        showClock();

    // At the last position there is nothing to skip to.
    if (m_position == m_queueLength)
        m_display.nextEnabled = false;

    // The busy test comes before the limit, so a pane that went idle moves on as finished rather
    // than as timed out.
    if (m_running && !m_browser.busy())
        advance(Leave::Idle, now);

    // Per-engine limit. Idle, it has nothing to leave: the idle state is
    // already shown.
    if (!m_running)
        return;
    // The limit counts from the first tick after a load, so an engine may get up to one tick more
    // than 60 s after it was sent.
    if (!m_engineTickStart)
        m_engineTickStart = now;
    if (elapsedSince(*m_engineTickStart, now) >= EngineTimeLimitMs)
        advance(Leave::Limit, now);
}

void RunSequencer::progress(std::int32_t loaded, std::int32_t total)
{
    // A completed load changes nothing shown.
    if (loaded == -1)
        return;
    // With no total, the last percentage stays, but its text is refreshed.
    if (total != 0) {
        // Widened before multiplying, so a large loaded count cannot overflow; 30 of 120 gives 25,
        // and values outside 0..100 are clamped.
        const std::int64_t percent = std::int64_t{loaded} * 100 / total;
        m_display.progress = static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
    }
    m_display.progressText = std::to_string(m_display.progress) + " %";
}

} // namespace orlavo
