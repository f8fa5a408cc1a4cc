#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

// The targets of the links with rel "canonical" in a Link header value
// ('<https://example.com/a>; rel="canonical", <...>; rel=alternate'), as written.
std::vector<std::string> canonicalLinks(std::string_view linkHeader);

} // namespace orlavo::site_check
