#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

using Clock = std::chrono::system_clock;
using Seconds = std::chrono::sys_seconds;

// An HTTP date in any of its three forms ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994").
std::optional<Seconds> parseHttpDate(std::string_view text);

// A W3C date as sitemaps give it: YYYY, YYYY-MM, YYYY-MM-DD, or a date with
// "Thh:mm", optional seconds and fraction, and "Z" or "+hh:mm".
std::optional<Seconds> parseW3cDate(std::string_view text);

// A feed's date (RSS pubDate): "[Wed,] 16 Dec 2026 07:30[:00] ZONE", the zone
// "+hhmm", "-hhmm", GMT, UT, UTC, Z or a North American one (EST...).
std::optional<Seconds> parseRssDate(std::string_view text);

// "2026-12-16T07:30:00Z".
std::string formatUtc(Seconds time);

} // namespace orlavo::indexnow
