/*
 * Checks how IndexNow answers and time texts are read. classifyAnswer maps an HTTP status, a
 * Retry-After value and any network text, taken at a given now, to a class, an outcome, a retry
 * time and a message. parseRetryAfter turns a delay in seconds or an HTTP date into an instant.
 * parseW3cDate, parseRssDate and formatUtc handle sitemap and feed dates.
 */
#include "core/indexnow/answer.h"
#include "core/indexnow/time_text.h"

#include <gtest/gtest.h>

using namespace orlavo::indexnow;
using namespace std::chrono;

namespace {

// Taken as 07:30 UTC; the Retry-After dates below are read against it.
const Seconds Now = sys_days(year{2026} / 12 / 16) + hours(7) + minutes(30);

} // namespace

TEST(IndexNowAnswer, ClassesOutcomesAndRetryTimes)
{
    struct Case
    {
        int status;
        const char* retryAfter;
        AnswerClass answerClass;
        Outcome outcome;
        std::optional<Seconds> retryAt;
        const char* meaningHas;
    };
    // Only TryLater outcomes get a retry time, so 204 and 403 ignore their Retry-After. A 429 or
    // 5xx reads Retry-After as seconds or as a date (08:00 GMT is Now + 30 minutes). It falls back
    // to DefaultRetryDelay when the value is empty or unreadable. Status 0 gives NetworkError.
    const Case cases[] = {
        {200, "", AnswerClass::Received, Outcome::Received, std::nullopt, "not indexed"},
        {202, "", AnswerClass::KeyPending, Outcome::Received, std::nullopt, "not yet validated"},
        {203, "", AnswerClass::Received, Outcome::Received, std::nullopt, "203"},
        {204, "120", AnswerClass::Received, Outcome::Received, std::nullopt, "not indexed"},
        {400, "", AnswerClass::BadRequest, Outcome::Refused, std::nullopt, "Bad request"},
        {403, "60", AnswerClass::KeyNotValid, Outcome::Refused, std::nullopt, "key file"},
        {422, "", AnswerClass::NotOfHost, Outcome::Refused, std::nullopt, "not of the host"},
        {429, "120", AnswerClass::TooManyRequests, Outcome::TryLater, Now + seconds(120), "Too many"},
        {429, "Wed, 16 Dec 2026 08:00:00 GMT", AnswerClass::TooManyRequests, Outcome::TryLater,
         Now + minutes(30), "wait"},
        {429, "", AnswerClass::TooManyRequests, Outcome::TryLater, Now + DefaultRetryDelay, "wait"},
        {429, "soon", AnswerClass::TooManyRequests, Outcome::TryLater, Now + DefaultRetryDelay, "wait"},
        {500, "", AnswerClass::ServerError, Outcome::TryLater, Now + DefaultRetryDelay, "500"},
        {503, "30", AnswerClass::ServerError, Outcome::TryLater, Now + seconds(30), "503"},
        {0, "", AnswerClass::NetworkError, Outcome::TryLater, Now + DefaultRetryDelay, "No answer"},
        {301, "", AnswerClass::Unexpected, Outcome::Refused, std::nullopt, "301"},
        {404, "", AnswerClass::Unexpected, Outcome::Refused, std::nullopt, "endpoint's address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.retryAfter);
        const AnswerVerdict v = classifyAnswer(c.status, c.retryAfter, "", Now);
        EXPECT_EQ(v.answerClass, c.answerClass);
        EXPECT_EQ(v.outcome, c.outcome);
        EXPECT_EQ(v.retryAt, c.retryAt);
        EXPECT_NE(v.meaning.find(c.meaningHas), std::string::npos) << v.meaning;
        // Every class name must read back to the same class.
        EXPECT_EQ(classFromName(className(v.answerClass)), v.answerClass);
    }
    // The network text passed as the third argument appears in the message.
    EXPECT_NE(classifyAnswer(0, "", "Host not found", Now).meaning.find("Host not found"), std::string::npos);
}

TEST(IndexNowAnswer, RetryAfterForms)
{
    struct Case { const char* value; std::optional<Seconds> at; };
    // Delays are trimmed of blanks and capped at 24 hours, and all three HTTP date forms are read.
    // A date in the past gives Now, and one far ahead is capped like a delay. Signs, fractions and
    // impossible days, months or hours give no time.
    const Case cases[] = {
        {"0", Now},
        {" 45 ", Now + seconds(45)},
        {"99999999999999999999999", Now + hours(24)},
        {"Wed, 16 Dec 2026 07:31:00 GMT", Now + minutes(1)},
        {"Wednesday, 16-Dec-26 07:31:00 GMT", Now + minutes(1)},
        {"Wed Dec 16 07:31:00 2026", Now + minutes(1)},
        {"Tue, 15 Dec 2026 07:31:00 GMT", Now},
        {"Wed, 31 Dec 2036 07:31:00 GMT", Now + hours(24)},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"Wed, 32 Dec 2026 07:31:00 GMT", std::nullopt},
        {"Wed, 16 Foo 2026 07:31:00 GMT", std::nullopt},
        {"Wed, 16 Dec 2026 25:31:00 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parseRetryAfter(c.value, Now), c.at);
    }
}

TEST(IndexNowAnswer, RetryAfterDatesInEveryMonth)
{
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (unsigned m = 1; m <= 12; ++m) {
        static constexpr const char* Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        // The 28th exists in every month, and c_encoding counts from Sunday as 0, matching the
        // order of Days, so each text carries its true weekday.
        const sys_days day = sys_days(year{2027} / month{m} / 28);
        const Seconds at = day + hours(6);
        const std::string value = std::string(Days[weekday(day).c_encoding()]) + ", 28 " + Months[m - 1]
            + " 2027 06:00:00 GMT";
        SCOPED_TRACE(value);
        // Read an hour before the date, the delay is one hour, so the instant is the date itself.
        EXPECT_EQ(parseRetryAfter(value, at - hours(1)), at);
        EXPECT_EQ(parseHttpDate(value), at);
    }
}

TEST(IndexNowTime, W3cDatesAndUtcText)
{
    const Seconds day = sys_days(year{2026} / 12 / 16);
    struct Case { const char* text; std::optional<Seconds> at; };
    // A year alone, or a year and month, means the first day at midnight, and fractions of a
    // second are dropped. Offsets are subtracted to give UTC, so 09:30+02:00 and 02:30-05:00 are
    // both 07:30Z. A time with no zone, an impossible date or a blank instead of T is refused.
    const Case cases[] = {
        {"2026", sys_days(year{2026} / 1 / 1)},
        {"2026-12", sys_days(year{2026} / 12 / 1)},
        {"2026-12-16", day},
        {"2026-12-16T07:30Z", day + hours(7) + minutes(30)},
        {"2026-12-16T07:30:15.123Z", day + hours(7) + minutes(30) + seconds(15)},
        {"2026-12-16T09:30:00+02:00", day + hours(7) + minutes(30)},
        {"2026-12-16T02:30:00-05:00", day + hours(7) + minutes(30)},
        {"2026-12-16T07:30", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"16.12.2026", std::nullopt},
        {"2026-12-16 07:30Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseW3cDate(c.text), c.at);
    }
    // formatUtc pads every field to two digits.
    EXPECT_EQ(formatUtc(day + hours(7) + minutes(5) + seconds(9)), "2026-12-16T07:05:09Z");
}

TEST(IndexNowTime, FeedDatesAsFeedsWriteThem)
{
    const Seconds at = sys_days(year{2026} / 12 / 16) + hours(7) + minutes(30);
    struct Case { const char* text; std::optional<Seconds> at; };
    // Feed dates may lack the weekday or seconds and may use a two-digit year. Offsets are numeric
    // or a named US zone: 02:30 EST and 23:30 PST the day before both give 07:30 UTC, and 01:00
    // -0630 adds six and a half hours. No zone, an unknown zone name, a two-digit offset, a
    // foreign month name or an ISO date are refused.
    const Case cases[] = {
        {"Wed, 16 Dec 2026 07:30:00 GMT", at},
        {"Wed, 16 Dec 2026 07:30:00 +0000", at},
        {"16 Dec 2026 09:30 +0200", at},
        {"Wed,16 Dec 26 02:30:00 EST", at},
        {"Tue, 15 Dec 2026 23:30:00 PST", at},
        {" Wed, 16 Dec 2026 01:00:00 -0630 ", at},
        {"Wed, 16 Dec 2026 07:30:00", std::nullopt},
        {"Wed, 16 Dec 2026 07:30:00 CET", std::nullopt},
        {"Wed, 31 Feb 2026 07:30:00 GMT", std::nullopt},
        {"Wed, 16 Dez 2026 07:30:00 GMT", std::nullopt},
        {"Wed, 16 Dec 2026 07:30:00 +02", std::nullopt},
        {"2026-12-16T07:30:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRssDate(c.text), c.at);
    }
}
