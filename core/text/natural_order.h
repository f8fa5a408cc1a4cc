#pragma once

#include <string_view>

namespace orlavo::text {

// Strings in the order a person reads them: runs of digits compare as
// numbers ("item-2" before "item-10", "a01" beside "a1"), the rest byte by
// byte. Ties between equal numbers written differently go to the shorter.
bool naturalLess(std::string_view a, std::string_view b);

} // namespace orlavo::text
