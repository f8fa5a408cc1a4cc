/*
 * Decides whether a Search Console property covers an address, and which of an account's
 * properties fits a site best. The address goes through the indexnow URL check: a domain property
 * is matched on the checked host name, and a URL-prefix on the checked text of both. matchProperty
 * applies propertyCovers to every listed property.
 */
#include "core/google/property.h"

#include "core/google/shown_text.h"
#include "core/indexnow/url.h"
#include "core/text/ascii.h"

namespace orlavo::google {

namespace {

constexpr std::string_view DomainPrefix = "sc-domain:";

bool isDomainProperty(std::string_view siteUrl)
{
    return siteUrl.substr(0, DomainPrefix.size()) == DomainPrefix;
}

// True for the domain itself or for a host ending in a dot plus the domain. With domain
// example.com, blog.example.com passes because the byte before the suffix is a dot, and
// badexample.com fails.
bool hostUnderDomain(std::string_view host, std::string_view domain)
{
    if (domain.empty() || host.size() < domain.size())
        return false;
    if (host.size() == domain.size())
        return host == domain;
    return host.substr(host.size() - domain.size()) == domain && host[host.size() - domain.size() - 1] == '.';
}

} // namespace

bool propertyCovers(std::string_view siteUrl, std::string_view address)
{
    const indexnow::UrlCheck checked = indexnow::checkUrl(address);
    if (!checked.url)
        return false;
    if (isDomainProperty(siteUrl))
        return hostUnderDomain(checked.url->hostName, loweredAscii(siteUrl.substr(DomainPrefix.size())));
    const indexnow::UrlCheck prefix = indexnow::checkUrl(siteUrl);
    if (!prefix.url || siteUrl.back() != '/')
        return false;
    return checked.url->text.compare(0, prefix.url->text.size(), prefix.url->text) == 0;
}

std::optional<Property> matchProperty(const std::vector<Property>& properties, std::string_view siteAddress)
{
    const Property* bestPrefix = nullptr;
    const Property* bestDomain = nullptr;
    for (const Property& p : properties) {
        if (p.permissionLevel == "siteUnverifiedUser" || !propertyCovers(p.siteUrl, siteAddress))
            continue;
        // best refers to the running choice for this property's kind. Only a strictly longer
        // siteUrl replaces it, so on equal lengths the earlier one stays.
        const Property*& best = isDomainProperty(p.siteUrl) ? bestDomain : bestPrefix;
        if (!best || p.siteUrl.size() > best->siteUrl.size())
            best = &p;
    }
    if (bestPrefix)
        return *bestPrefix;
    if (bestDomain)
        return *bestDomain;
    return std::nullopt;
}

std::string permissionWords(std::string_view permissionLevel)
{
    if (permissionLevel == "siteOwner")
        return "Owner";
    if (permissionLevel == "siteFullUser")
        return "Full user";
    if (permissionLevel == "siteRestrictedUser")
        return "Restricted user (can read, cannot submit)";
    if (permissionLevel == "siteUnverifiedUser")
        return "Not verified";
    return "Unknown (" + shownText(permissionLevel, 40) + ")";
}

} // namespace orlavo::google
