#include "core/project/profile.h"

namespace orlavo {

void startFreshProfile(Profile& profile)
{
    for (const auto& field : ProfileFields)
        (profile.*field.member).clear();
    for (bool& tick : profile.ticks)
        tick = false;
    // The IndexNow and Search Console choices belong to the site, like its address.
    profile.indexNow = {};
    profile.google = {};
}

std::string makeFullName(const Profile& profile)
{
    return profile.First_Name + ' ' + profile.Last_Name;
}

} // namespace orlavo
