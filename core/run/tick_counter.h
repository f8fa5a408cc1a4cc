#pragma once

#include <cstdint>

namespace orlavo {

// A monotonic millisecond counter.
class TickCounter
{
public:
    virtual ~TickCounter() = default;
    virtual std::uint64_t now() const = 0;
};

// The system's steady clock.
class SteadyTickCounter : public TickCounter
{
public:
    std::uint64_t now() const override;
};

} // namespace orlavo
