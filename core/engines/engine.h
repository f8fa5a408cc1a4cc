#pragma once

#include "core/indexnow/time_text.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::engines {

using indexnow::Seconds;

// The engines reached through their own webmaster APIs, beside IndexNow and
// Google. The database keeps them under engineKey().
enum class Engine { Bing, Yandex, Baidu };

std::string_view engineKey(Engine engine);   // "bing", "yandex", "baidu"
std::string_view engineTitle(Engine engine); // "Bing", "Yandex", "Baidu"
std::optional<Engine> engineByKey(std::string_view key);
// The entry of the desktop's secret store that holds the engine's key or sign-in.
const char* secretEntry(Engine engine);

// How a request ended, for the user and for the exit status.
enum class Outcome { Done, Refused, TryLater };

struct Verdict
{
    Outcome outcome = Outcome::Done;
    std::string message;            // in words, with what to do; empty when done
    std::optional<Seconds> retryAt; // for TryLater
    bool quotaUsedUp = false;       // the engine said today's quota is spent
    bool signIn = false;            // the key or sign-in is wrong: nothing else will work
    bool needsPlainHttp = false;    // https could not be reached; plain http needs the user's leave
};

// 0 done, 1 refused, 75 try later: as every orlavo-cli command.
int exitStatus(Outcome outcome);

// Answers are a few kilobytes; a larger one is not read.
constexpr std::size_t MaxAnswerSize = 1024 * 1024;

// What an answer means before the engine's own words are read: no answer,
// a redirect (never followed, so no key leaves for another place), 429 and
// 5xx. Done for a 2xx; for other 4xx Refused with an empty message, which
// the engine's reader fills in. retryAfter is the header's value.
Verdict transportVerdict(Engine engine, int status, std::string_view retryAfter, std::string_view networkError,
                         Seconds now);

// The calendar day an engine counts its daily quota by, "2026-12-17", and
// when the next one begins. Yandex's is Moscow time (UTC+3 all year), Baidu's
// China Standard Time (UTC+8); Bing names none, so UTC is used.
std::string engineDay(Engine engine, Seconds time);
Seconds nextEngineDay(Engine engine, Seconds time);

} // namespace orlavo::engines
