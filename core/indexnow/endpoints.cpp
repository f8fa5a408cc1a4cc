#include "core/indexnow/endpoints.h"

#include "core/indexnow/display_text.h"
#include "core/indexnow/url.h"

#include <array>

namespace orlavo::indexnow {

namespace {

constexpr std::array<std::string_view, 6> Endpoints = {
    "https://api.indexnow.org/indexnow",
    "https://www.bing.com/indexnow",
    "https://yandex.com/indexnow",
    "https://search.seznam.cz/indexnow",
    "https://searchadvisor.naver.com/indexnow",
    "https://indexnow.yep.com/indexnow",
};

} // namespace

std::span<const std::string_view> defaultEndpoints() { return Endpoints; }

} // namespace orlavo::indexnow

namespace orlavo::indexnow {

std::string endpointProblem(std::string_view endpoint)
{
    const std::string shown = "The endpoint \"" + shownAddress(endpoint) + "\"";
    if (endpoint.empty())
        return "The endpoint is empty: choose one or give its https:// address";
    const UrlCheck check = checkUrl(endpoint);
    if (!check.url)
        return shown + " is not a valid address: it is " + check.problem;
    if (check.url->scheme != "https" && !isLoopbackHost(check.url->hostName))
        return shown + " is not an https address; requests carry the key, so only https is used";
    return {};
}

} // namespace orlavo::indexnow
