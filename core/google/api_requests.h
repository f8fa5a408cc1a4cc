#pragma once

#include "core/google/endpoints.h"

#include <string>
#include <string_view>

namespace orlavo::google {

// GET: the account's properties.
std::string sitesAddress(const Endpoints& endpoints);
// GET: the property's sitemaps.
std::string sitemapsAddress(const Endpoints& endpoints, std::string_view siteUrl);
// PUT, no body: submit one sitemap. Both path parameters are percent-encoded
// whole, so that "https://..." and "sc-domain:..." stay one path segment.
std::string sitemapAddress(const Endpoints& endpoints, std::string_view siteUrl, std::string_view feedpath);

// The body of one URL inspection.
std::string inspectionBody(std::string_view inspectionUrl, std::string_view siteUrl, std::string_view languageCode);

// Why the program will not submit this sitemap to the property (not an
// address, not under the property), or empty.
std::string sitemapProblem(std::string_view siteUrl, std::string_view sitemap);
// Why this address will not be inspected under the property, or empty.
std::string inspectionProblem(std::string_view siteUrl, std::string_view address);

} // namespace orlavo::google
