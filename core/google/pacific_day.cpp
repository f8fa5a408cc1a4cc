#include "core/google/pacific_day.h"

namespace orlavo::google {

namespace {

using namespace std::chrono;

// The UTC instant of 2:00 local time on the n-th Sunday (n from 1) of a
// month, in a zone `offset` from UTC.
Seconds sundayAtTwo(year y, month m, unsigned n, seconds offset)
{
    const sys_days day{year_month_weekday{y / m / Sunday[n]}};
    return Seconds{day.time_since_epoch()} + hours(2) - offset;
}

} // namespace

std::chrono::seconds pacificOffset(Seconds time)
{
    const year y = year_month_day{floor<days>(time)}.year();
    // Daylight time begins at 2:00 standard time and ends at 2:00 daylight time.
    const Seconds begins = sundayAtTwo(y, March, 2, -hours(8));
    const Seconds ends = sundayAtTwo(y, November, 1, -hours(7));
    return time >= begins && time < ends ? -hours(7) : -hours(8);
}

Seconds pacificDayStart(Seconds time)
{
    const seconds offset = pacificOffset(time);
    const Seconds localMidnight{floor<days>(time + offset).time_since_epoch()};
    // The clocks change at 2:00, so midnight may have had the other offset.
    const Seconds guess = localMidnight - offset;
    return localMidnight - pacificOffset(guess);
}

Seconds nextPacificDayStart(Seconds time)
{
    // A Pacific day lasts 23, 24 or 25 hours: 25 hours after its start lies in the next day.
    return pacificDayStart(pacificDayStart(time) + hours(25));
}

} // namespace orlavo::google
