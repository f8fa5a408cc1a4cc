#pragma once

#include "core/indexnow/time_text.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::google {

using indexnow::Seconds;

// What an API answer means and what comes next.
enum class ApiProblem {
    None,              // 2xx
    Unauthorized,      // 401: refresh the access token once and ask again
    ApiNotEnabled,     // 403: the Search Console API is off in the client's Cloud project
    NoPermission,      // 403: the account has no (or too little) access to the property
    InsufficientScope, // 403: signed in read-only, asked to change something
    RateLimited,       // 429 (or a 403 rate-limit reason): try later
    ServerError,       // 5xx: try later
    BadRequest,        // 400, 404 and other 4xx: fix first
    Redirected,        // 3xx: not followed, so no token leaves for another place
    NetworkError,      // no answer at all: try later
};

// How the command line ends: 0 done, 1 refused or bad input, 75 try later.
enum class ApiOutcome { Done, Refused, TryLater };

// Waiting time when a try-later answer names none.
constexpr std::chrono::seconds DefaultApiRetryDelay{60};

struct ApiVerdict
{
    ApiProblem problem = ApiProblem::None;
    ApiOutcome outcome = ApiOutcome::Done;
    std::string message;           // in words, with what to do next; empty for None
    std::string enableAddress;     // for ApiNotEnabled: where to switch the API on
    std::optional<Seconds> retryAt; // for TryLater
};

// Status 0 means no answer (networkError tells why). body is the answer's
// JSON error, retryAfter the header's value, both possibly empty. A second
// 401 (after a refresh) is told with afterRefresh: then the user signs in again.
ApiVerdict classifyApiAnswer(int status, std::string_view body, std::string_view retryAfter,
                             std::string_view networkError, Seconds now, bool afterRefresh = false);

int exitStatus(ApiOutcome outcome);

} // namespace orlavo::google
