#pragma once

#include "core/indexnow/time_text.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

// What became of one request.
enum class Outcome {
    Received, // the endpoint took the addresses (which is not yet indexing)
    Refused,  // sending the same again will not help: fix first
    TryLater, // busy, down or unreachable: send again later
};

enum class AnswerClass {
    Received,        // 200 and any other 2xx
    KeyPending,      // 202: received, key not yet validated
    BadRequest,      // 400
    KeyNotValid,     // 403
    NotOfHost,       // 422
    TooManyRequests, // 429
    ServerError,     // 5xx
    NetworkError,    // no answer at all
    Unexpected,      // 1xx, 3xx, other 4xx
};

// Waiting time when a try-later answer names none.
constexpr std::chrono::minutes DefaultRetryDelay{10};
// A Retry-After further ahead is taken as this (a day).
constexpr std::chrono::hours LongestRetryDelay{24};

struct AnswerVerdict
{
    AnswerClass answerClass;
    Outcome outcome;
    std::string meaning;               // in words, with the fix where there is one
    std::optional<Seconds> retryAt;    // for TryLater
};

// Status 0 means no answer (networkError tells why). retryAfter is the
// header's value, empty when absent.
AnswerVerdict classifyAnswer(int status, std::string_view retryAfter, std::string_view networkError,
                             Seconds now);

// Retry-After in seconds or as an HTTP date; nullopt when absent or unreadable.
// The time is never before now and at most LongestRetryDelay ahead.
std::optional<Seconds> parseRetryAfter(std::string_view value, Seconds now);

// One word for the ledger and scripts: "received", "key-pending", ...
std::string_view className(AnswerClass c);
std::optional<AnswerClass> classFromName(std::string_view name);
Outcome outcomeOf(AnswerClass c);

} // namespace orlavo::indexnow
