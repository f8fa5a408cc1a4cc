#pragma once

#include <span>
#include <string_view>

namespace orlavo::site_check {

// A crawler a page is judged for: the name shown, the product token its
// robots.txt groups use, and the meta name addressed to it alone (empty for
// the catch-all, which only name="robots" addresses).
struct Crawler
{
    std::string_view name;
    std::string_view token;
    std::string_view metaName;
};

// This program's product token, in its User-Agent and in the robots.txt
// groups it keeps to.
constexpr std::string_view OwnProductName = "Orlavo2000";

// The crawlers every check judges for; a page may be open to one and closed
// to another.
std::span<const Crawler> checkedCrawlers();

} // namespace orlavo::site_check
