/*
 * Builds Baidu URL submissions and reads Baidu's answers. baiduSite derives the site value from an
 * address. The submit address carries that site and the token as query values, and the body lists
 * the addresses one per line. parseBaiduAnswer reads the counts and the rejected addresses.
 * baiduVerdict starts from the generic transport verdict and reinterprets only 4xx answers by
 * Baidu's message.
 */
#include "core/engines/baidu.h"

#include "core/catalogue/url_encoding.h"
#include "core/google/json_reader.h"
#include "core/google/shown_text.h"
#include "core/indexnow/url.h"

namespace orlavo::engines {

namespace {

// Lists longer than the request are damaged answers; what is kept of them is bounded.
std::vector<std::string> addressList(const google::JsonValue* list)
{
    // A null or non-array value gives an empty list. Non-string items are skipped, at most
    // BaiduBatchSize strings are kept, and each is cut to 4096 bytes.
    std::vector<std::string> out;
    if (!list || !list->isArray())
        return out;
    for (const google::JsonValue& item : list->items()) {
        if (out.size() >= BaiduBatchSize)
            break;
        if (item.kind() == google::JsonValue::Kind::String)
            out.push_back(item.string().substr(0, 4096));
    }
    return out;
}

} // namespace

const BaiduEndpoints& baiduEndpoints()
{
    // Built once on first call; the returned reference stays valid for the rest of the program.
    static const BaiduEndpoints endpoints{"https://data.zz.baidu.com/urls", "http://data.zz.baidu.com/urls"};
    return endpoints;
}

// An address that checkUrl rejects gives nullopt. For http the authority alone is the site; any
// other scheme gives indexnow::origin of the address.
std::optional<std::string> baiduSite(std::string_view siteAddress)
{
    const indexnow::UrlCheck check = indexnow::checkUrl(siteAddress);
    if (!check.url)
        return std::nullopt;
    if (check.url->scheme == "http")
        return check.url->authority;
    return indexnow::origin(*check.url);
}

std::string baiduSubmitAddress(const BaiduEndpoints& endpoints, std::string_view site, std::string_view token)
{
    // Both values are percent-encoded, so an '&' or '=' in the token cannot split the query: "a&b"
    // is sent as "a%26b".
    return endpoints.urls + "?site=" + percentEncode(site) + "&token=" + percentEncode(token);
}

std::string baiduSubmitBody(const std::vector<std::string>& urls)
{
    std::string out;
    // Every address, the last included, ends with '\n'; an empty list gives an empty body.
    for (const std::string& u : urls) {
        out += u;
        out += '\n';
    }
    return out;
}

std::optional<BaiduAnswer> parseBaiduAnswer(std::string_view json)
{
    // Gives nullopt unless the body is a JSON object with non-negative integer "success" and
    // "remain"; missing lists become empty.
    const auto doc = google::parseJson(json);
    if (!doc || !doc->isObject())
        return std::nullopt;
    const auto success = doc->integer("success");
    const auto remain = doc->integer("remain");
    if (!success || !remain || *success < 0 || *remain < 0)
        return std::nullopt;
    return BaiduAnswer{*success, *remain, addressList(doc->member("not_same_site")),
                       addressList(doc->member("not_valid"))};
}

// Nothing is sent; needsPlainHttp tells the caller that only allowing plain http could go further.
Verdict baiduHttpsUnanswered(std::string_view networkError)
{
    Verdict v;
    v.outcome = Outcome::Refused;
    v.needsPlainHttp = true;
    v.message = "Baidu did not answer over https (" + std::string(networkError)
        + "), so nothing was sent: over plain http the token would travel unencrypted, readable by anyone on the "
          "way. Allow plain http for this site only if you accept that";
    return v;
}

Verdict baiduVerdict(int status, std::string_view body, std::string_view retryAfter, std::string_view networkError,
                     Seconds now)
{
    Verdict v = transportVerdict(Engine::Baidu, status, retryAfter, networkError, now);
    // No status (0), 2xx, 3xx and 5xx keep the transport verdict as it is; only 4xx answers are
    // read for Baidu's message.
    if (status == 0 || (status >= 200 && status < 400) || status >= 500)
        return v;
    const auto doc = google::parseJson(body);
    const std::string said = doc && doc->isObject() ? google::shownText(doc->text("message")) : std::string();
    const std::string words = said.empty() ? std::string() : " (Baidu: " + said + ")";
    v.outcome = Outcome::Refused;
    // A retry time from transportVerdict is cleared; only the over-quota case sets one again, at
    // the engine's next day.
    v.retryAt.reset();
    if (said == "over quota") {
        v.outcome = Outcome::TryLater;
        v.quotaUsedUp = true;
        v.retryAt = nextEngineDay(Engine::Baidu, now);
        v.message = "Today's submission quota of this site at Baidu is used up" + words + ": try again after "
            + indexnow::formatUtc(*v.retryAt) + " (UTC)";
    } else if (status == 401 || said == "token is not valid") {
        v.signIn = true;
        v.message = "Baidu does not accept the token" + words
            + ": copy it again from the platform's API submission page and run orlavo-cli baidu setkey";
    } else if (said == "site error" || said == "site init fail") {
        v.signIn = true;
        v.message = "Baidu does not know the site under this token" + words
            + ": verify the site in Baidu's webmaster platform, or set Site in the project's [Baidu] section as "
              "the platform names it";
    } else if (said == "empty content") {
        v.message = "Baidu got no addresses" + words;
    } else if (said.starts_with("only ") && said.ends_with(" urls are allowed once")) {
        v.message = "Baidu takes fewer addresses a request than were sent" + words + ": send them in smaller parts";
    } else {
        v.message = "Baidu refused the request (HTTP " + std::to_string(status) + ")" + words;
    }
    return v;
}

} // namespace orlavo::engines
