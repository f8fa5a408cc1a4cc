/*
 * Turns an endpoint's HTTP answer into a class, an outcome and a message for the user, with a
 * retry time for try-later answers. The Classes table ties each class to its ledger word and
 * outcome, and className, outcomeOf and classFromName all look it up. classifyAnswer maps the
 * status and uses parseRetryAfter to read the Retry-After header.
 */
#include "core/indexnow/answer.h"

#include "core/indexnow/trimmed.h"

#include <array>

namespace orlavo::indexnow {

namespace {

struct ClassInfo
{
    AnswerClass answerClass;
    std::string_view name;
    Outcome outcome;
};
constexpr std::array<ClassInfo, 9> Classes{{
    {AnswerClass::Received, "received", Outcome::Received},
    {AnswerClass::KeyPending, "key-pending", Outcome::Received},
    {AnswerClass::BadRequest, "bad-request", Outcome::Refused},
    {AnswerClass::KeyNotValid, "key-not-valid", Outcome::Refused},
    {AnswerClass::NotOfHost, "not-of-host", Outcome::Refused},
    {AnswerClass::TooManyRequests, "too-many-requests", Outcome::TryLater},
    {AnswerClass::ServerError, "server-error", Outcome::TryLater},
    {AnswerClass::NetworkError, "network-error", Outcome::TryLater},
    {AnswerClass::Unexpected, "unexpected", Outcome::Refused},
}};

const ClassInfo& info(AnswerClass c)
{
    for (const ClassInfo& i : Classes)
        if (i.answerClass == c)
            return i;
    // A value missing from the table falls back to the last entry, Unexpected, whose outcome is
    // Refused.
    return Classes.back();
}

// Strips spaces and tabs only, the blanks a header value may carry around it.
std::string_view trimmed(std::string_view s) { return indexnow::trimmed(s, " \t"); }

} // namespace

std::string_view className(AnswerClass c) { return info(c).name; }
Outcome outcomeOf(AnswerClass c) { return info(c).outcome; }

std::optional<AnswerClass> classFromName(std::string_view name)
{
    for (const ClassInfo& i : Classes)
        if (i.name == name)
            return i.answerClass;
    // An unknown word gives nullopt rather than a default class.
    return std::nullopt;
}

std::optional<Seconds> parseRetryAfter(std::string_view value, Seconds now)
{
    value = trimmed(value);
    if (value.empty())
        return std::nullopt;
    std::optional<Seconds> at;
    // All digits means a delay in seconds, so "120" gives now plus 120 s. Anything else is read as
    // an HTTP date.
    if (value.find_first_not_of("0123456789") == std::string_view::npos) {
        // Very long digit runs stand for "a long time" without overflowing.
        long long secs = 0;
        for (char c : value) {
            secs = secs * 10 + (c - '0');
            // Stops once past a day, so "90000" or a run of twenty digits ends just over the limit
            // without overflow. The result is then clamped below to now plus 24 hours.
            if (secs > std::chrono::seconds(LongestRetryDelay).count())
                break;
        }
        at = now + std::chrono::seconds(secs);
    } else {
        at = parseHttpDate(value);
    }
    if (!at)
        return std::nullopt;
    // A date already past means retry at once.
    if (*at < now)
        return now;
    return std::min(*at, now + std::chrono::duration_cast<std::chrono::seconds>(LongestRetryDelay));
}

AnswerVerdict classifyAnswer(int status, std::string_view retryAfter, std::string_view networkError,
                             Seconds now)
{
    // Try-later answers take the time the Retry-After names. When it is absent or unreadable, they
    // take now plus DefaultRetryDelay, which is 10 minutes.
    const auto later = [&](AnswerClass c, std::string meaning) {
        const std::optional<Seconds> named = parseRetryAfter(retryAfter, now);
        return AnswerVerdict{c, Outcome::TryLater, std::move(meaning),
                             named ? *named : now + std::chrono::seconds(DefaultRetryDelay)};
    };
    const auto refused = [](AnswerClass c, std::string meaning) {
        return AnswerVerdict{c, Outcome::Refused, std::move(meaning), std::nullopt};
    };
    constexpr std::string_view NotIndexed =
        " Received is not indexed: each engine decides whether and when to crawl them.";

    // Status 0 means no answer at all; the transport's error text is added in brackets when there
    // is one.
    if (status == 0) {
        std::string meaning = "No answer from the endpoint";
        if (!networkError.empty())
            meaning += " (" + std::string(networkError) + ")";
        return later(AnswerClass::NetworkError, meaning + ": check the connection and try again later.");
    }
    if (status == 200)
        return {AnswerClass::Received, Outcome::Received,
                "Received: the addresses were accepted." + std::string(NotIndexed), std::nullopt};
    // 202 is tested before the general 2xx range; otherwise it would be reported as plain
    // Received.
    if (status == 202)
        return {AnswerClass::KeyPending, Outcome::Received,
                "Received, key not yet validated: the engine will fetch the key file later; keep it "
                "in place." + std::string(NotIndexed), std::nullopt};
    if (status >= 200 && status < 300)
        return {AnswerClass::Received, Outcome::Received,
                "Received (status " + std::to_string(status) + ")." + std::string(NotIndexed),
                std::nullopt};
    switch (status) {
    case 400:
        return refused(AnswerClass::BadRequest,
                       "Bad request: the endpoint could not read the request. Check the key and "
                       "the addresses; sending the same again will not help.");
    case 403:
        return refused(AnswerClass::KeyNotValid,
                       "Key not valid: the key file was not found, or found without the key. "
                       "Upload the key file to the host, check it, and send again.");
    case 422:
        return refused(AnswerClass::NotOfHost,
                       "Addresses not of the host, or the key does not match the key file: check "
                       "the key location and that every address is of the host.");
    case 429:
        return later(AnswerClass::TooManyRequests,
                     "Too many requests: the endpoint asks to wait before sending again.");
    default:
        break;
    }
    // Only statuses the switch let through reach here. Any 5xx is try-later, and everything else
    // left (1xx, 3xx, unlisted 4xx, any other number) is refused as Unexpected.
    if (status >= 500 && status < 600)
        return later(AnswerClass::ServerError, "The endpoint has a fault of its own (status "
                                                   + std::to_string(status) + "): try again later.");
    return refused(AnswerClass::Unexpected,
                   "Unexpected answer (status " + std::to_string(status)
                       + "): check the endpoint's address; sending the same again will not help.");
}

} // namespace orlavo::indexnow
