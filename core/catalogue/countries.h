#pragma once

#include <span>
#include <string_view>

namespace orlavo {

// The items of the Country_ID picker: 239 two-letter codes, "00" first.
std::span<const std::string_view> countryCodes();
// The items of the Country picker: 239 country names.
std::span<const std::string_view> countryNames();
// The country ID window's reference text: 481 lines joined by CR LF.
std::string_view countryReferenceText();

} // namespace orlavo
