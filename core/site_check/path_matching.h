#pragma once

#include <string>
#include <string_view>

namespace orlavo::site_check {

// Brings a path (or a robots.txt pattern) into the one form both sides are
// compared in: bytes outside printable ASCII percent-encoded, escapes of
// unreserved characters decoded, other escapes in upper-case hex, a '%'
// that starts no escape written as one. Normalising twice changes nothing.
std::string normalisePercentEncoding(std::string_view path);

// The path and query of an absolute address as robots.txt rules see them
// ("/" when it has no path), without the fragment.
std::string robotsPath(std::string_view address);

// True when the pattern ('*' any run of bytes, '$' at the end: the end of the
// path) matches the start of the path, or all of it when anchored by '$'.
bool patternMatches(std::string_view pattern, std::string_view path);

} // namespace orlavo::site_check
