/*
 * Turns one redirect answer into the next address to fetch, or into the words that end the chain,
 * checked against every address fetched so far.
 */
#include "core/site_check/redirects.h"

#include "core/site_check/address.h"

#include <algorithm>

namespace orlavo::site_check {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

RedirectStep followRedirect(const std::vector<std::string>& fetched, std::string_view location)
{
    if (fetched.empty())
        return {std::nullopt, "nothing was fetched"};
    if (location.empty())
        return {std::nullopt, "redirects without saying where to"};
    // Resolved against the last address fetched, so a relative Location such as "../b" is read
    // from where the redirect came.
    ResolvedAddress resolved = resolveReference(fetched.back(), location);
    if (!resolved.address)
        return {std::nullopt, "redirects to an address that is not followed: " + resolved.problem + ": "
                                  + std::string(location.substr(0, 200))};
    const std::optional<std::string>& next = resolved.address;
    const std::optional<std::string> comparable = comparableAddress(*next);
    // Compared in comparable form against every earlier hop, not only the last, so any return ends
    // the chain.
    const bool loops = std::any_of(fetched.begin(), fetched.end(), [&](const std::string& a) {
        return comparableAddress(a) == comparable;
    });
    if (loops)
        return {std::nullopt, "redirects in a loop back to " + *next};
    // With MaxRedirects 5, six fetched addresses mean five redirects already followed, so a sixth
    // is refused.
    if (fetched.size() > MaxRedirects)
        return {std::nullopt, "redirects more than " + std::to_string(MaxRedirects) + " times"};
    return {next, {}};
}

} // namespace orlavo::site_check
