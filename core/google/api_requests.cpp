/*
 * Builds the Search Console request addresses and the inspection body from an Endpoints set, and
 * checks that a sitemap or inspected address lies under the chosen property before anything is
 * sent. The address builders nest: sitemapAddress extends sitemapsAddress, which extends the
 * per-site base, and each adds one path piece. Both checks go through one routine and differ only
 * in the noun that opens their message.
 */
#include "core/google/api_requests.h"

#include "core/google/property.h"
#include "core/indexnow/requests.h"
#include "core/indexnow/url.h"
#include "core/catalogue/url_encoding.h"

namespace orlavo::google {

namespace {

std::string siteAddress(const Endpoints& endpoints, std::string_view siteUrl)
{
    return endpoints.webmasters + "/sites/" + percentEncode(siteUrl);
}

std::string addressProblem(std::string_view siteUrl, std::string_view address, std::string_view what)
{
    // An address checkUrl cannot read stops here with checkUrl's own problem. Only a readable one
    // is compared with the property, and it is compared using the text checkUrl hands back, not
    // the caller's argument.
    const indexnow::UrlCheck checked = indexnow::checkUrl(address);
    if (!checked.url)
        return std::string(what) + ": " + checked.problem;
    if (!propertyCovers(siteUrl, checked.url->text))
        return std::string(what) + " " + checked.url->text + " does not belong to the property "
            + std::string(siteUrl) + ": pick the property it lies under";
    // Empty means the address may be used.
    return {};
}

} // namespace

std::string sitesAddress(const Endpoints& endpoints)
{
    return endpoints.webmasters + "/sites";
}

std::string sitemapsAddress(const Endpoints& endpoints, std::string_view siteUrl)
{
    return siteAddress(endpoints, siteUrl) + "/sitemaps";
}

std::string sitemapAddress(const Endpoints& endpoints, std::string_view siteUrl, std::string_view feedpath)
{
    return sitemapsAddress(endpoints, siteUrl) + "/" + percentEncode(feedpath);
}

std::string inspectionBody(std::string_view inspectionUrl, std::string_view siteUrl, std::string_view languageCode)
{
    std::string out = "{\"inspectionUrl\":";
    indexnow::appendJsonString(out, inspectionUrl);
    out += ",\"siteUrl\":";
    indexnow::appendJsonString(out, siteUrl);
    out += ",\"languageCode\":";
    indexnow::appendJsonString(out, languageCode);
    out += '}';
    return out;
}

std::string sitemapProblem(std::string_view siteUrl, std::string_view sitemap)
{
    return addressProblem(siteUrl, sitemap, "The sitemap");
}

std::string inspectionProblem(std::string_view siteUrl, std::string_view address)
{
    return addressProblem(siteUrl, address, "The address");
}

} // namespace orlavo::google
