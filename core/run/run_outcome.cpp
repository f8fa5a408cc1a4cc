/*
 * Maps each outcome to and from the fixed words that history lines store, describes an outcome for
 * display, and turns a page load's ending into an outcome. failedEngines lists the numbers of the
 * engines that did not answer. selectOnly returns a table in which only the given numbers are
 * ticked.
 */
#include "core/run/run_outcome.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orlavo {

namespace {

// The words of each outcome; the history stores them, so they never change.
constexpr std::array<std::pair<Outcome, std::string_view>, 12> outcomeWordTable{{
    {Outcome::Waiting, "waiting"},
    {Outcome::Loading, "loading"},
    {Outcome::Answered, "answered"},
    {Outcome::HttpError, "HTTP error"},
    {Outcome::HostNotFound, "host not found"},
    {Outcome::ConnectionFailed, "connection failed"},
    {Outcome::CertificateError, "certificate error"},
    {Outcome::TimedOut, "left after 60 s"},
    {Outcome::Skipped, "skipped with Next"},
    {Outcome::Stopped, "stopped"},
    {Outcome::NotReached, "not reached (run stopped)"},
    {Outcome::NeverEnded, "never ended (run cut short)"},
}};

} // namespace

std::string_view outcomeWords(Outcome outcome)
{
    // A linear search over the 12 entries; an outcome missing from the table gives empty words.
    for (const auto& [which, words] : outcomeWordTable) {
        if (which == outcome)
            return words;
    }
    return {};
}

std::optional<Outcome> outcomeFromWords(std::string_view words)
{
    // Matching is exact and case-sensitive: "Answered" gives nullopt.
    for (const auto& [which, text] : outcomeWordTable) {
        if (text == words)
            return which;
    }
    return std::nullopt;
}

std::string EngineOutcome::describe() const
{
    std::string text(outcomeWords(outcome));
    // Answered with status 200 gives "answered 200"; ConnectionFailed with the reason "connection
    // refused" gives "connection failed: connection refused". A reason equal to the words is not
    // repeated.
    if ((outcome == Outcome::Answered || outcome == Outcome::HttpError) && httpStatus != 0)
        text += " " + std::to_string(httpStatus);
    else if ((outcome == Outcome::ConnectionFailed || outcome == Outcome::CertificateError)
             && !reason.empty() && reason != text)
        text += ": " + reason;
    return text;
}

void applyEnding(EngineOutcome& engine, const LoadEnding& ending)
{
    engine.httpStatus = ending.httpStatus;
    engine.finalAddress = ending.finalAddress;
    engine.title = ending.title;
    // The reason is cleared first, so no earlier failure's text is carried into the new outcome;
    // only certificate and connection failures set it again.
    engine.reason.clear();
    switch (ending.error) {
    case LoadEnding::Error::HostNotFound:
        engine.outcome = Outcome::HostNotFound;
        return;
    case LoadEnding::Error::Certificate:
        engine.outcome = Outcome::CertificateError;
        engine.reason = ending.errorText;
        return;
    case LoadEnding::Error::ConnectionFailed:
    case LoadEnding::Error::Other:
        // A server that answered with an error status and no page still answered.
        if (ending.httpStatus != 0)
            break;
        engine.outcome = Outcome::ConnectionFailed;
        engine.reason = ending.errorText;
        return;
    case LoadEnding::Error::None:
        break;
    }
    // No status and no error counts as answered. For example, 301 gives Answered and 404 gives
    // HttpError, and a 500 that came with a connection error also reaches here through the break
    // above and gives HttpError.
    const bool success = ending.httpStatus == 0
                         || (ending.httpStatus >= 200 && ending.httpStatus < 400);
    engine.outcome = success ? Outcome::Answered : Outcome::HttpError;
}

std::vector<int> failedEngines(const std::vector<EngineOutcome>& run)
{
    std::vector<int> failed;
    for (const EngineOutcome& engine : run) {
        if (!engine.answered())
            failed.push_back(engine.engineNumber);
    }
    return failed;
}

EngineTable selectOnly(EngineTable engines, const std::vector<int>& numbers)
{
    // Each engine in the table's range is ticked exactly when its number is in numbers, so every
    // other engine is unticked. Numbers outside that range are ignored.
    for (int n = EngineTable::first; n <= EngineTable::last; ++n)
        engines[n].selected = std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    return engines;
}

} // namespace orlavo
