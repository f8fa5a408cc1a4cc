#pragma once

#include <span>
#include <string_view>

namespace orlavo::indexnow {

// The endpoints the program offers; the engines share what one receives.
// The first is the default.
std::span<const std::string_view> defaultEndpoints();

} // namespace orlavo::indexnow
