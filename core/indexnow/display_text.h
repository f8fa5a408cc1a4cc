#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orlavo::indexnow {

// Longest input shown whole in a message; longer ones are shortened.
constexpr std::size_t MaxShownLength = 160;

// An address or other input as a message may show it: a password before the
// host masked, control characters as '?', and anything longer than
// MaxShownLength cut with a visible marker saying how long it was.
std::string shownAddress(std::string_view text);

// "1 address", "2 addresses": the count and the word that fits it.
std::string counted(std::size_t count, std::string_view one, std::string_view many);

} // namespace orlavo::indexnow
