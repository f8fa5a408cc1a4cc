/*
 * Collects warnings for the ticked engines. With no engine ticked the list is empty. Otherwise the
 * empty-site-address warning comes first when URL is empty, followed by one line per ticked engine
 * whose submitUrl is longer than LongRequestBytes, naming the engine and the length.
 */
#include "core/catalogue/request_warnings.h"

namespace orlavo {

std::vector<std::string> requestWarnings(const Profile& profile, const RequestTable& requests,
                                         const ByEngine<bool>& ticked)
{
    std::vector<std::string> warnings;
    bool any = false;
    for (int n = EngineTable::first; n <= EngineTable::last; ++n)
        any = any || ticked[n];
    if (!any)
        return warnings;
    if (profile.URL.empty())
        warnings.emplace_back(EmptySiteAddressWarning);
    for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
        const std::size_t length = requests[n].submitUrl.size();
        // The limit is exclusive: a 2000-byte request passes and a 2001-byte one warns.
        if (ticked[n] && length > LongRequestBytes) {
            warnings.push_back(requests[n].name + ": the request is " + std::to_string(length)
                               + " bytes long; many servers refuse more than "
                               + std::to_string(LongRequestBytes) + ".");
        }
    }
    return warnings;
}

} // namespace orlavo
