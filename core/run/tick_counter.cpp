/*
 * Reads the steady clock, which never goes back, as whole milliseconds since its epoch.
 */
#include "core/run/tick_counter.h"

#include <chrono>

namespace orlavo {

std::uint64_t SteadyTickCounter::now() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace orlavo
