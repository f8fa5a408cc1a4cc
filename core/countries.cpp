/*
 * Returns empty lists of country codes and names and an empty reference text.
 */
#include "core/countries.h"

namespace orlavo {
std::span<const std::string_view> countryCodes() { return {}; }
std::span<const std::string_view> countryNames() { return {}; }
std::string_view countryReferenceText() { return {}; }
} // namespace orlavo
