#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::google {

// A Search Console property as the sites list gives it: a URL-prefix
// ("https://www.example.com/", with its trailing slash) or a domain
// ("sc-domain:example.com").
struct Property
{
    std::string siteUrl;
    std::string permissionLevel; // siteOwner, siteFullUser, siteRestrictedUser, siteUnverifiedUser
    bool operator==(const Property&) const = default;
};

// True when the property's data belongs to the address: the address starts
// with the URL-prefix (scheme and host compared without case), or its host
// is the domain or lies under it.
bool propertyCovers(std::string_view siteUrl, std::string_view address);

// The property that fits the site's address best: the longest URL-prefix
// that covers it, else the narrowest domain property; never one the account
// is not verified for. nullopt when none fits.
std::optional<Property> matchProperty(const std::vector<Property>& properties, std::string_view siteAddress);

// "Owner", "Full user", ... for the window and the command line.
std::string permissionWords(std::string_view permissionLevel);

} // namespace orlavo::google
