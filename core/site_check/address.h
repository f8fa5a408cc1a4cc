#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlavo::site_check {

// The absolute address a reference (a Location header, a canonical link)
// stands for, read against the address it was found at; the fragment is
// dropped. Refused, with the words a typed address is refused in, when the
// result is not one the program would take typed.
struct ResolvedAddress
{
    std::optional<std::string> address;
    std::string problem; // when address is empty
};
ResolvedAddress resolveReference(std::string_view base, std::string_view reference);
// The same, without the reason.
std::optional<std::string> resolveAddress(std::string_view base, std::string_view reference);

// The form in which two addresses are compared: the addresses' one normal
// form (indexnow::checkUrl's text). Empty when not an http(s) address.
std::optional<std::string> comparableAddress(std::string_view address);

// "scheme://authority" of an absolute address, in comparable form: the site
// whose /robots.txt governs it.
std::optional<std::string> siteOf(std::string_view address);

} // namespace orlavo::site_check
