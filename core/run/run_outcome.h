#pragma once

#include "core/catalogue/engines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// How a load in the browser pane ended, as the pane reports it.
struct LoadEnding
{
    enum class Error {
        None,             // the page arrived; httpStatus tells how the server answered
        HostNotFound,     // the name did not resolve
        ConnectionFailed, // refused, reset, timed out, unreachable
        Certificate,      // the TLS certificate was refused
        Other,            // any other failure, aborts included
    };

    Error error = Error::None;
    // Of the final page when known; 0 when no answer came, or when the page
    // arrived and the browser does not tell its status (then 2xx or 3xx:
    // it reports any other status as an error).
    int httpStatus = 0;
    std::string errorText;     // the browser's words for a failure
    std::string finalAddress;  // after redirects
    std::string title;
    // The report reached the window after the next engine had been sent: it
    // belongs to the engine before the one on screen.
    bool ofEarlierLoad = false;
};

// How a run left one engine.
enum class Outcome {
    Waiting,          // queued, not loaded yet
    Loading,          // on screen now
    Answered,         // HTTP 2xx or 3xx
    HttpError,        // any other HTTP status
    HostNotFound,
    ConnectionFailed, // with the browser's reason
    CertificateError,
    TimedOut,         // still loading when its 60 s ran out
    Skipped,          // left with Next before its page had finished
    Stopped,          // on screen, unfinished, when the run was stopped
    NotReached,       // the run was stopped before its turn
    NeverEnded,       // queued, but the program ended before it did (read back only)
};

// The words the report, the history and the tool tips use for an outcome.
std::string_view outcomeWords(Outcome outcome);
// The outcome whose words these are; nullopt for any other text.
std::optional<Outcome> outcomeFromWords(std::string_view words);

// One engine of a run: what was sent and how it ended.
struct EngineOutcome
{
    int engineNumber = 0;
    std::string name;
    std::string request;       // the address sent, as frozen at Submit
    Outcome outcome = Outcome::Waiting;
    int httpStatus = 0;
    std::string reason;        // the browser's words for a failure
    std::string finalAddress;
    std::string title;
    std::optional<std::uint64_t> startMs; // tick-counter reading when it was sent
    std::uint64_t durationMs = 0;         // from sending to its end

    bool finished() const { return outcome != Outcome::Waiting && outcome != Outcome::Loading; }
    // An answer with status 2xx or 3xx (0: a status the browser did not
    // tell); anything else is worth sending again.
    bool answered() const
    {
        return outcome == Outcome::Answered
               && (httpStatus == 0 || (httpStatus >= 200 && httpStatus < 400));
    }
    // The outcome with its status or reason: "HTTP error 404",
    // "connection failed: connection refused".
    std::string describe() const;

    bool operator==(const EngineOutcome&) const = default;
};

// The outcome a load ending gives the engine it was for.
void applyEnding(EngineOutcome& engine, const LoadEnding& ending);

// The engines of a run that did not answer, in run order.
std::vector<int> failedEngines(const std::vector<EngineOutcome>& run);

// A copy of the table with only the given engines selected.
EngineTable selectOnly(EngineTable engines, const std::vector<int>& numbers);

} // namespace orlavo
