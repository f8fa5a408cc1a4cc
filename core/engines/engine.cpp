/*
 * Holds each engine's names and the time zone of its quota day, plus the parts of answer reading
 * that do not depend on the engine. Those parts are the exit status of an outcome, the verdict
 * from the transport alone, and the day arithmetic used for daily quotas. Every name lookup goes
 * through one table indexed by the Engine value.
 */
#include "core/engines/engine.h"

#include "core/indexnow/answer.h"

#include <cstdio>

namespace orlavo::engines {

namespace {

struct Names
{
    const char* key;
    const char* title;
    const char* secret;
    int dayOffsetHours; // of the time zone the engine's quota day runs in
};

const Names& names(Engine engine)
{
    // The rows must stay in the order of enum class Engine, because each row's index is the
    // enumerator's value.
    static constexpr Names table[] = {
        {"bing", "Bing", "bing-webmaster", 0},
        {"yandex", "Yandex", "yandex-webmaster", 3},
        {"baidu", "Baidu", "baidu-url-submission", 8},
    };
    return table[static_cast<int>(engine)];
}

std::chrono::hours dayOffset(Engine engine)
{
    return std::chrono::hours(names(engine).dayOffsetHours);
}

std::string title(Engine engine)
{
    return std::string(engineTitle(engine));
}

} // namespace

std::string_view engineKey(Engine engine)
{
    return names(engine).key;
}

std::string_view engineTitle(Engine engine)
{
    return names(engine).title;
}

const char* secretEntry(Engine engine)
{
    return names(engine).secret;
}

std::optional<Engine> engineByKey(std::string_view key)
{
    for (Engine e : {Engine::Bing, Engine::Yandex, Engine::Baidu})
        if (engineKey(e) == key)
            return e;
    return std::nullopt;
}

int exitStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::Refused:
        return 1;
    case Outcome::TryLater:
        return 75;
    }
    // Reached only for a value outside the three enumerators.
    return 1;
}

Verdict transportVerdict(Engine engine, int status, std::string_view retryAfter, std::string_view networkError,
                         Seconds now)
{
    Verdict v;
    // Every wait sets TryLater and takes the Retry-After time when it parses, otherwise now plus
    // the fallback. The message then names the UTC time to try again.
    const auto later = [&](std::string message, std::chrono::seconds fallback) {
        v.outcome = Outcome::TryLater;
        v.retryAt = indexnow::parseRetryAfter(retryAfter, now).value_or(now + fallback);
        v.message = std::move(message) + ": try again after " + indexnow::formatUtc(*v.retryAt) + " (UTC)";
    };
    if (status == 0)
        later(title(engine) + " did not answer (" + std::string(networkError) + ")", std::chrono::minutes(10));
    else if (status == 429)
        later(title(engine) + " asked to wait (HTTP 429)", std::chrono::minutes(10));
    else if (status >= 500)
        later(title(engine) + " failed (HTTP " + std::to_string(status) + ")", std::chrono::minutes(10));
    else if (status >= 300 && status < 400) {
        v.outcome = Outcome::Refused;
        v.message = title(engine) + " answered with a redirect (HTTP " + std::to_string(status)
            + "), which is not followed so that the key reaches no other address";
    } else if (status < 200 || status >= 300) {
        // What reaches here is a 1xx or a 4xx other than 429. It becomes Refused with an empty
        // message, which the engine's reader fills in. A 2xx keeps the default Done.
        v.outcome = Outcome::Refused;
    }
    return v;
}

std::string engineDay(Engine engine, Seconds time)
{
    const auto local = time + dayOffset(engine);
    // Flooring counts whole days of the shifted time. For Yandex, for example, 22:00 UTC is 01:00
    // of the next day in its zone, so that next day is named.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(local)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

Seconds nextEngineDay(Engine engine, Seconds time)
{
    const auto local = time + dayOffset(engine);
    // This is the local midnight after time, moved back to UTC. At 22:00 UTC on day D, Yandex's
    // local day is D+1, so the result is 21:00 UTC on D+1.
    return std::chrono::floor<std::chrono::days>(local) + std::chrono::days(1) - dayOffset(engine);
}

} // namespace orlavo::engines
