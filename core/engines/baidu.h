#pragma once

// Baidu's URL submission (the "普通收录" API push of Baidu's webmaster
// platform, ziyuan.baidu.com): a plain-text POST of addresses, one a line,
// to data.zz.baidu.com/urls?site=SITE&token=TOKEN; the answer
// {"success":N,"remain":N,"not_same_site":[..],"not_valid":[..]} or
// {"error":N,"message":..} (error texts: "site error", "empty content",
// "only 2000 urls are allowed once", "over quota", "token is not valid").
// Baidu's page names plain http only. The program sends over https, which
// the host answers; where it does not, the token goes over plain http only
// for a site whose user allowed it, since it travels readable on the way.

#include "core/engines/engine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::engines {

struct BaiduEndpoints
{
    std::string urls;      // the submission address over https, without its query
    std::string plainUrls; // the same over plain http, for sites whose user allowed it
};
const BaiduEndpoints& baiduEndpoints();

// Addresses per request, as Baidu's page allows.
constexpr std::size_t BaiduBatchSize = 2000;

// The site as the platform names it: the host for an http site, the origin
// for an https one.
std::optional<std::string> baiduSite(std::string_view siteAddress);
std::string baiduSubmitAddress(const BaiduEndpoints& endpoints, std::string_view site, std::string_view token);
std::string baiduSubmitBody(const std::vector<std::string>& urls);

struct BaiduAnswer
{
    long long success = 0;
    long long remain = 0;
    std::vector<std::string> notSameSite;
    std::vector<std::string> notValid;
};
std::optional<BaiduAnswer> parseBaiduAnswer(std::string_view json);

// https could not be reached (refused, or its certificate not valid): nothing
// was sent, and plain http would carry the token readable on the way.
Verdict baiduHttpsUnanswered(std::string_view networkError);

Verdict baiduVerdict(int status, std::string_view body, std::string_view retryAfter, std::string_view networkError,
                     Seconds now);

} // namespace orlavo::engines
