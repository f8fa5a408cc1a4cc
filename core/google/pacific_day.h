#pragma once

#include "core/indexnow/time_text.h"

#include <chrono>

namespace orlavo::google {

using indexnow::Seconds;

// Google counts a property's daily quotas by the calendar day in US Pacific
// time. The rules are those in force since 2007: daylight time from 2:00 on
// the second Sunday of March to 2:00 on the first Sunday of November. Worked
// out here because the standard library in use has no time zone database.

// Pacific time's offset from UTC at `time`: -8 or -7 hours.
std::chrono::seconds pacificOffset(Seconds time);
// When the Pacific calendar day holding `time` began, and when the next one begins.
Seconds pacificDayStart(Seconds time);
Seconds nextPacificDayStart(Seconds time);

} // namespace orlavo::google
