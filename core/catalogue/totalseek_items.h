#pragma once

#include <span>
#include <string_view>

namespace orlavo {

// The 440 items of the TotalSeek_Cat picker; kept apart for their length.
std::span<const std::string_view> totalSeekItems();

} // namespace orlavo
