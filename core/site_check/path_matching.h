#pragma once

#include <string>
#include <string_view>

namespace orlavo::site_check {

// The path and query of an absolute address (or a path) as robots.txt rules
// see them: in the addresses' normal form ("/" when it has no path, dot
// segments removed, percent-encoding normalised), without the fragment; '*'
// and '$' are written "%2A" and "%24", as rules write them when they mean the
// characters (RFC 9309 section 2.2.3).
std::string robotsPath(std::string_view address);

// True when the pattern ('*' any run of bytes, '$' at the end: the end of the
// path) matches the start of the path, or all of it when anchored by '$'.
bool patternMatches(std::string_view pattern, std::string_view path);

} // namespace orlavo::site_check
