/*
 * Sorts a Google API reply into an ApiVerdict from its HTTP status and JSON error body. The
 * verdict carries an outcome (try later or refused), a problem kind, a message for the user, and
 * sometimes a retry time or an address where the API can be enabled. readErrorBody collects
 * reasons, status, message and a console link from both error shapes. classifyApiAnswer then tests
 * the cases in a fixed order and builds its result with tryLater or refused. exitStatus turns the
 * outcome into a process exit code.
 */
#include "core/google/api_error.h"

#include "core/google/endpoints.h"
#include "core/google/json_reader.h"
#include "core/google/shown_text.h"
#include "core/indexnow/answer.h"

#include <vector>

namespace orlavo::google {

namespace {

// The error's reasons and message, from both error shapes Google uses:
// {"error":{"errors":[{"reason":..}],"message":..}} and
// {"error":{"status":..,"details":[{"reason":..,"metadata":{"activationUrl":..}}]}}.
struct ErrorBody
{
    // Gathered from both errors[] and details[], so a reason is found whichever shape Google used.
    std::vector<std::string> reasons;
    std::string status;
    std::string message;
    std::string activationUrl;

    // Case-sensitive exact match. Both spellings Google uses ("SERVICE_DISABLED" and
    // "accessNotConfigured") are therefore checked separately by the caller.
    bool hasReason(std::string_view reason) const
    {
        for (const std::string& r : reasons)
            if (r == reason)
                return true;
        return false;
    }
};

// Accepts only the two Google Cloud console prefixes, and rejects whitespace, quotes, angle
// brackets and backslashes anywhere, so only a console page is ever offered for opening.
bool isConsoleAddress(std::string_view address)
{
    for (std::string_view prefix : {"https://console.developers.google.com/", "https://console.cloud.google.com/"})
        if (address.substr(0, prefix.size()) == prefix)
            return address.find_first_of(" \t\r\n\"<>\\") == std::string_view::npos;
    return false;
}

ErrorBody readErrorBody(std::string_view body)
{
    ErrorBody out;
    const std::optional<JsonValue> doc = parseJson(body);
    const JsonValue* error = doc ? doc->member("error") : nullptr;
    // A body that does not parse, or has no "error" object, gives an empty ErrorBody.
    // Classification then rests on the HTTP status alone.
    if (!error || !error->isObject())
        return out;
    out.status = error->text("status");
    out.message = error->text("message");
    if (const JsonValue* errors = error->member("errors"); errors && errors->isArray())
        for (const JsonValue& e : errors->items())
            if (e.isObject())
                out.reasons.push_back(e.text("reason"));
    if (const JsonValue* details = error->member("details"); details && details->isArray()) {
        for (const JsonValue& d : details->items()) {
            if (!d.isObject())
                continue;
            out.reasons.push_back(d.text("reason"));
            // The metadata address of a later detail overwrites an earlier one.
            if (const JsonValue* meta = d.member("metadata"); meta && isConsoleAddress(meta->text("activationUrl")))
                out.activationUrl = meta->text("activationUrl");
            // links are searched only while no address has been found yet. Within one links array,
            // the last matching URL wins.
            if (const JsonValue* links = d.member("links"); links && links->isArray() && out.activationUrl.empty())
                for (const JsonValue& l : links->items())
                    if (l.isObject() && isConsoleAddress(l.text("url")))
                        out.activationUrl = l.text("url");
        }
    }
    return out;
}

std::string said(const ErrorBody& error)
{
    // With no message from Google, nothing is appended, so the sentence reads on without an empty
    // parenthesis.
    return error.message.empty() ? std::string() : " (Google: " + shownText(error.message, 200) + ")";
}

ApiVerdict tryLater(ApiProblem problem, std::string message, std::string_view retryAfter, Seconds now)
{
    ApiVerdict v;
    v.problem = problem;
    v.outcome = ApiOutcome::TryLater;
    // retryAfter is read relative to now. When it yields no time (empty or unreadable), now plus
    // DefaultApiRetryDelay is used, so a TryLater verdict always has retryAt set and its message
    // always names a time.
    v.retryAt = indexnow::parseRetryAfter(retryAfter, now);
    if (!v.retryAt)
        v.retryAt = now + DefaultApiRetryDelay;
    v.message = std::move(message) + "; try again after " + indexnow::formatUtc(*v.retryAt);
    return v;
}

ApiVerdict refused(ApiProblem problem, std::string message)
{
    ApiVerdict v;
    v.problem = problem;
    v.outcome = ApiOutcome::Refused;
    v.message = std::move(message);
    return v;
}

} // namespace

ApiVerdict classifyApiAnswer(int status, std::string_view body, std::string_view retryAfter,
                             std::string_view networkError, Seconds now, bool afterRefresh)
{
    // A 2xx status gives a default-constructed ApiVerdict.
    if (status >= 200 && status < 300)
        return {};
    // Status 0 stands for no HTTP answer at all. An empty retryAfter is passed, so the default
    // delay applies.
    if (status == 0)
        return tryLater(ApiProblem::NetworkError,
                        "Google did not answer (" + shownText(networkError, 200) + "): check the connection",
                        {}, now);
    const ErrorBody error = readErrorBody(body);
    if (status == 401) {
        // The first 401 only announces a renewal. afterRefresh marks a 401 that came after a
        // renewal, which asks for a new sign-in instead.
        if (!afterRefresh) {
            ApiVerdict v = refused(ApiProblem::Unauthorized, "The sign-in has expired: renewing it");
            return v;
        }
        return refused(ApiProblem::Unauthorized,
                       "Google no longer accepts the sign-in" + said(error) + ": sign in again");
    }
    // This is tested before the 5xx and 403 branches, so a 403 whose reason is
    // "userRateLimitExceeded" becomes TryLater/RateLimited rather than NoPermission.
    if (status == 429 || error.hasReason("rateLimitExceeded") || error.hasReason("userRateLimitExceeded")
        || error.hasReason("quotaExceeded") || error.status == "RESOURCE_EXHAUSTED")
        return tryLater(ApiProblem::RateLimited, "Google asks to slow down: its quota is used up for now" + said(error),
                        retryAfter, now);
    if (status >= 500 && status < 600)
        return tryLater(ApiProblem::ServerError,
                        "Google's server failed (HTTP " + std::to_string(status) + ")" + said(error), retryAfter, now);
    if (status == 403) {
        if (error.hasReason("SERVICE_DISABLED") || error.hasReason("accessNotConfigured")) {
            ApiVerdict v = refused(ApiProblem::ApiNotEnabled, "");
            // Falls back on the fixed ApiLibraryAddress when the body gave no console address that
            // passed isConsoleAddress.
            v.enableAddress = error.activationUrl.empty() ? ApiLibraryAddress : error.activationUrl;
            v.message = "The Google Search Console API is not enabled in the Cloud project of the OAuth client: "
                        "enable it at " + v.enableAddress + ", wait a few minutes, then try again";
            return v;
        }
        if (error.hasReason("ACCESS_TOKEN_SCOPE_INSUFFICIENT") || error.hasReason("insufficientPermissions"))
            return refused(ApiProblem::InsufficientScope,
                           "The sign-in allows reading only: sign out, then sign in again with full access to submit");
        return refused(ApiProblem::NoPermission,
                       "This Google account has no permission on the property" + said(error)
                           + ": sign in with an account that owns or fully uses it in Search Console, "
                             "or have its owner add this account");
    }
    // Redirects are not followed, so a 3xx status ends up here as a refusal.
    if (status >= 300 && status < 400)
        return refused(ApiProblem::Redirected, "Google answered with a redirect (HTTP " + std::to_string(status)
                                                   + "), which is not followed: try again later");
    if (status == 404)
        return refused(ApiProblem::BadRequest,
                       "Google does not know this property or sitemap" + said(error)
                           + ": check the property chosen and the sitemap's address");
    // Any other status, such as 400, is a refusal of the request itself.
    return refused(ApiProblem::BadRequest, "Google refused the request (HTTP " + std::to_string(status) + ")"
                                               + said(error) + ": check the property and the addresses");
}

int exitStatus(ApiOutcome outcome)
{
    // TryLater gets its own code, distinct from Refused's 1, so a script can tell a stop that is
    // worth retrying.
    switch (outcome) {
    case ApiOutcome::Done: return 0;
    case ApiOutcome::Refused: return 1;
    case ApiOutcome::TryLater: return 75;
    }
    // Reached only for a value outside the enumerators.
    return 1;
}

} // namespace orlavo::google
