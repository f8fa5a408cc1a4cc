/*
 * Turns the date texts that sitemaps, feeds and HTTP headers carry into UTC seconds, and seconds
 * back into text. Each parser splits or walks its text with small helpers (fixed-width digit runs,
 * short numbers, English month names, "hh:mm:ss" clocks, feed zones), then builds the time through
 * makeTime. makeTime is the one place where the calendar date and the clock ranges are checked.
 * Every parser returns nullopt on any text it cannot fully read and never throws.
 */
#include "core/indexnow/time_text.h"

#include <array>
#include <cstdio>
#include <vector>

namespace orlavo::indexnow {

namespace {

using namespace std::chrono;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of exactly `count` digits at text[pos], advanced past them.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isDigit(text[pos + i]))
            return std::nullopt;
        value = value * 10 + (text[pos + i] - '0');
    }
    pos += count;
    return value;
}

std::optional<Seconds> makeTime(int y, int mo, int d, int h, int mi, int s)
{
    // year_month_day::ok() rejects impossible dates such as 2023-02-29 or month 00, so no parser
    // checks day ranges itself.
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok() || h > 23 || mi > 59 || s > 60)
        return std::nullopt;
    // A leap second (60) is folded into 59, because sys_seconds has no place for it.
    return sys_days(date) + hours(h) + minutes(mi) + seconds(s == 60 ? 59 : s);
}

std::optional<int> monthNumber(std::string_view name)
{
    // Only these exact, case-sensitive English abbreviations are months; "jan" or "January" fail.
    static constexpr std::array<std::string_view, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < Months.size(); ++i)
        if (name == Months[i])
            return static_cast<int>(i + 1);
    return std::nullopt;
}

std::optional<int> number(std::string_view s)
{
    // At most four digits, so the value stays at or below 9999 and cannot overflow an int.
    if (s.empty() || s.size() > 4)
        return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!isDigit(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "hh:mm:ss"
bool parseClock(std::string_view s, int& h, int& mi, int& sec)
{
    std::size_t pos = 0;
    const auto hh = digits(s, pos, 2);
    if (!hh || pos >= s.size() || s[pos++] != ':')
        return false;
    const auto mm = digits(s, pos, 2);
    if (!mm || pos >= s.size() || s[pos++] != ':')
        return false;
    const auto ss = digits(s, pos, 2);
    if (!ss || pos != s.size())
        return false;
    h = *hh;
    mi = *mm;
    sec = *ss;
    return true;
}

// Runs of separators count as one, and text after the eighth word is dropped. Longer texts then
// fail the word counts that callers require. For example, "Sun, 06 Nov 1994 08:49:37 GMT" with "
// ,-" gives six words, because ':' is not a separator.
std::vector<std::string_view> words(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < 8) {
        const std::size_t start = text.find_first_not_of(separators, i);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        out.push_back(text.substr(start, end - start));
        i = end;
    }
    return out;
}

// The zone of a feed's date as minutes east of UTC.
std::optional<int> zoneOffset(std::string_view zone)
{
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-')) {
        std::size_t pos = 1;
        const auto hh = digits(zone, pos, 2);
        const auto mm = digits(zone, pos, 2);
        if (!hh || !mm || *mm > 59)
            return std::nullopt;
        // "+0530" gives 330 and "-0800" gives -480; the hours are not range-checked beyond their
        // two digits.
        return (zone[0] == '-' ? -1 : 1) * (*hh * 60 + *mm);
    }
    struct Named { std::string_view name; int hours; };
    static constexpr Named Zones[] = {{"GMT", 0},  {"UT", 0},   {"UTC", 0},  {"Z", 0},
                                      {"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                                      {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
    for (const Named& z : Zones)
        if (zone == z.name)
            return z.hours * 60;
    return std::nullopt;
}

} // namespace

std::optional<Seconds> parseRssDate(std::string_view text)
{
    if (text.size() > 64)
        return std::nullopt;
    auto w = words(text, " ,\t\r\n");
    // Words are never empty, so w[0][0] is always a real character.
    if (!w.empty() && !isDigit(w[0][0]))
        w.erase(w.begin()); // the weekday, which the date already tells
    if (w.size() != 5 || w[0].size() > 2 || (w[2].size() != 2 && w[2].size() != 4))
        return std::nullopt;
    const auto d = number(w[0]);
    const auto mo = monthNumber(w[1]);
    auto y = number(w[2]);
    const auto offset = zoneOffset(w[4]);
    if (!d || !mo || !y || !offset)
        return std::nullopt;
    // Two-digit years pivot at 70: "69" becomes 2069 and "70" becomes 1970.
    if (w[2].size() == 2)
        *y += *y < 70 ? 2000 : 1900;
    int h = 0, mi = 0, s = 0;
    // A clock without seconds, such as "07:30", gets ":00" so parseClock can read it.
    const std::string clock = w[3].size() == 5 ? std::string(w[3]) + ":00" : std::string(w[3]);
    if (!parseClock(clock, h, mi, s))
        return std::nullopt;
    const std::optional<Seconds> local = makeTime(*y, *mo, *d, h, mi, s);
    if (!local)
        return std::nullopt;
    // Subtracting the zone turns local time into UTC. "16 Dec 2026 07:30 EST" has an offset of
    // -300 minutes, so it gives 12:30 UTC.
    return *local - minutes(*offset);
}

std::optional<Seconds> parseHttpDate(std::string_view text)
{
    if (text.size() > 64)
        return std::nullopt;
    int h = 0, mi = 0, s = 0;
    const auto w = words(text, " ,-");
    // IMF-fixdate and RFC 850: weekday, day, month, year, clock, GMT.
    if (w.size() == 6 && w[5] == "GMT") {
        const auto d = number(w[1]);
        const auto mo = monthNumber(w[2]);
        auto y = number(w[3]);
        if (!d || !mo || !y || !parseClock(w[4], h, mi, s))
            return std::nullopt;
        if (w[3].size() == 2)
            *y += *y < 70 ? 2000 : 1900;
        else if (w[3].size() != 4)
            return std::nullopt;
        return makeTime(*y, *mo, *d, h, mi, s);
    }
    // asctime: weekday, month, day, clock, year.
    if (w.size() == 5) {
        const auto mo = monthNumber(w[1]);
        const auto d = number(w[2]);
        const auto y = number(w[4]);
        if (!mo || !d || !y || w[4].size() != 4 || !parseClock(w[3], h, mi, s))
            return std::nullopt;
        // The asctime form has no zone and is taken as UTC.
        return makeTime(*y, *mo, *d, h, mi, s);
    }
    return std::nullopt;
}

std::optional<Seconds> parseW3cDate(std::string_view text)
{
    std::size_t pos = 0;
    const auto y = digits(text, pos, 4);
    if (!y)
        return std::nullopt;
    int mo = 1, d = 1, h = 0, mi = 0, s = 0;
    if (pos < text.size()) {
        if (text[pos++] != '-')
            return std::nullopt;
        const auto m = digits(text, pos, 2);
        if (!m)
            return std::nullopt;
        mo = *m;
    }
    // After a month, a 'T' fails this '-' test, so a time is accepted only after a full date.
    if (pos < text.size()) {
        if (text[pos++] != '-')
            return std::nullopt;
        const auto dd = digits(text, pos, 2);
        if (!dd)
            return std::nullopt;
        d = *dd;
    }
    // A date without a time stays at offset zero, so "2026-12-16" means midnight UTC.
    minutes offset{0};
    if (pos < text.size()) {
        if (text[pos++] != 'T')
            return std::nullopt;
        const auto hh = digits(text, pos, 2);
        if (!hh || pos >= text.size() || text[pos++] != ':')
            return std::nullopt;
        const auto mm = digits(text, pos, 2);
        if (!mm)
            return std::nullopt;
        h = *hh;
        mi = *mm;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            const auto ss = digits(text, pos, 2);
            if (!ss)
                return std::nullopt;
            s = *ss;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                const std::size_t start = pos;
                // Up to twelve fraction digits are read and ignored, without rounding. A longer
                // fraction leaves text behind and fails the final length check.
                while (pos < text.size() && isDigit(text[pos]) && pos - start < 12)
                    ++pos;
                if (pos == start)
                    return std::nullopt;
            }
        }
        if (pos >= text.size())
            return std::nullopt; // a time needs its zone
        if (text[pos] == 'Z') {
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            const int sign = text[pos++] == '+' ? 1 : -1;
            const auto oh = digits(text, pos, 2);
            if (!oh || pos >= text.size() || text[pos++] != ':')
                return std::nullopt;
            const auto om = digits(text, pos, 2);
            if (!om || *oh > 23 || *om > 59)
                return std::nullopt;
            offset = minutes(sign * (*oh * 60 + *om));
        } else {
            return std::nullopt;
        }
    }
    if (pos != text.size())
        return std::nullopt;
    const auto local = makeTime(*y, mo, d, h, mi, s);
    if (!local)
        return std::nullopt;
    // "2026-12-16T07:30+01:00" is 07:30 local minus 60 minutes, which is 06:30 UTC.
    return *local - offset;
}

std::string formatUtc(Seconds time)
{
    // floor, unlike a cast, keeps times before 1970 on the right day, so the hh_mm_ss below is
    // never negative.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

} // namespace orlavo::indexnow
