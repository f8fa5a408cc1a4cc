#pragma once

#include "core/catalogue/engines.h"
#include "core/project/profile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

inline constexpr std::string_view EmptySiteAddressWarning =
    "The site address is empty: every request would announce nothing.";

// Many older servers refuse an address longer than this many bytes.
inline constexpr std::size_t LongRequestBytes = 2000;

// What may go wrong with the requests of the ticked engines: the empty site
// address, then every request longer than LongRequestBytes, in engine order.
std::vector<std::string> requestWarnings(const Profile& profile, const RequestTable& requests,
                                         const ByEngine<bool>& ticked);

} // namespace orlavo
