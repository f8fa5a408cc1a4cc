#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

// Redirects followed for a page or a robots.txt; one more is a fault of the site.
constexpr std::size_t MaxRedirects = 5;

bool isRedirectStatus(int status);

struct RedirectStep
{
    std::optional<std::string> next; // the address to fetch next
    std::string problem;             // why the chain ends here, when next is empty
};

// Where a redirect answer at `current` leads, given the addresses fetched so
// far (`current` last): refused when it loops, leaves http(s), or would be
// one hop too many.
RedirectStep followRedirect(const std::vector<std::string>& fetched, std::string_view location);

} // namespace orlavo::site_check
