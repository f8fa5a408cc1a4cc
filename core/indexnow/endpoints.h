#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

// The endpoints the program offers; the engines share what one receives.
// The first is the default.
std::span<const std::string_view> defaultEndpoints();

// Why the program will not send to this endpoint, in words showing the value
// given; empty when it may. Requests carry the key, so only https is used,
// and plain http only to a loopback host.
std::string endpointProblem(std::string_view endpoint);

} // namespace orlavo::indexnow
