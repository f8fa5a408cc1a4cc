#pragma once

#include "core/run/browser_pane.h"
#include "core/catalogue/engines.h"
#include "core/catalogue/numbered_table.h"
#include "core/run/run_outcome.h"
#include "core/run/tick_counter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlavo {

// What the Submit Now! page shows of a run; the window copies it to its controls.
struct RunDisplay
{
    std::string engine = "none";  // engine being loaded, "none" when idle
    bool submitEnabled = true;
    bool stopEnabled = false;
    bool nextEnabled = false;
    std::string hours = "00";
    std::string minutes = ": 00";
    std::string seconds = ": 00 ";  // the clock's seconds label has a trailing blank
    int progress = 0;               // 0 to 100
    std::string progressText = "0 %";

    bool operator==(const RunDisplay&) const = default;
};

// Loads the ticked engines' requests one after the other in the browser pane.
// Driven by the window: Submit, Next and Stop clicks, the one-second tick and
// the pane's progress events. The pane is only ever told to navigate or stop
// after the state those calls follow from is set, so an exception from the
// pane leaves a consistent run: the busy test or the time limit moves it on.
class RunSequencer
{
public:
    static constexpr std::uint64_t EngineTimeLimitMs = 60000;

    RunSequencer(BrowserPane& browser, const TickCounter& ticks);

    // Submit: queues the engines whose selected is set, in engine order, with
    // the names and requests they have now, and loads the first. Ignored while
    // a run is in progress (the button is disabled then).
    void submit(const EngineTable& engines);
    // Next: stops the pane and loads the next queued engine, if there is one.
    void next();
    // Stop: ends the run; the page loaded so far stays in the pane.
    void stop();
    // The one-second tick: clock, busy test and per-engine time limit.
    void tick();
    // The pane's progress event; loaded -1 marks a completed load.
    void progress(std::int32_t loaded, std::int32_t total);

    // Shows an engine's name and loads its request as frozen by the last submit.
    void loadEngine(int engineNumber);
    // How the pane's load of the engine on screen ended (or, marked so, of the
    // engine before it). Changes nothing the page shows: the busy test alone
    // moves the run on.
    void loadEnded(const LoadEnding& ending);

    const RunDisplay& display() const { return m_display; }
    bool running() const { return m_running; }

    // One entry per engine of the last run that queued any, in run order.
    const std::vector<EngineOutcome>& outcomes() const { return m_outcomes; }
    // The outcomes that became final since the last call, in the order they ended.
    std::vector<EngineOutcome> takeEnded();

private:
    // Why the engine on screen is left.
    enum class Leave { Idle, Limit, Next, Stop };

    void advance(Leave why, std::uint64_t now);
    void leaveOnScreen(Leave why, std::uint64_t now);
    void settleAwaiting();
    void finish(std::size_t index);
    void setIdle();
    void updateClock(std::uint64_t now);
    void showClock();
    std::uint64_t elapsedSince(std::uint64_t start, std::uint64_t now) const;

    BrowserPane& m_browser;
    const TickCounter& m_ticks;
    EngineTable m_engines; // names and requests frozen at Submit
    RunDisplay m_display;

    ByEngine<int> m_queue;
    int m_queueLength = 0;
    int m_position = 1;
    bool m_running = false;
    // Readings of the tick counter; empty until the next tick takes one.
    std::optional<std::uint64_t> m_engineTickStart;
    std::optional<std::uint64_t> m_clockTickStart; // one reading per run
    int m_clockSeconds = 0;
    int m_clockMinutes = 0;
    std::int64_t m_clockHours = 0;

    std::vector<EngineOutcome> m_outcomes;
    std::vector<EngineOutcome> m_ended;
    std::optional<std::size_t> m_onScreen;  // index into m_outcomes
    std::optional<LoadEnding> m_ending;     // of the engine on screen, once reported
    // An engine the busy test left before its report came: the report is
    // already on its way and still belongs to it.
    std::optional<std::size_t> m_awaiting;
};

} // namespace orlavo
