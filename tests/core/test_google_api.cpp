/*
 * Tests the Search Console side of the program as pure functions. It covers which property covers
 * an address and which verified property to use, the request addresses and bodies, and parsing of
 * the sites, sitemaps and inspection answers. It also covers turning an HTTP status and body into
 * a verdict with a next step and a retry time, and writing inspection results as CSV. Endpoints
 * and the clock are fixed values, so every expected string can be compared exactly.
 */
#include "core/google/answers.h"
#include "core/google/api_error.h"
#include "core/google/api_requests.h"
#include "core/google/inspection_csv.h"
#include "core/google/property.h"

#include <gtest/gtest.h>

using namespace orlavo::google;
using namespace std::chrono;

namespace {

// Only the fourth field, the webmasters base, is read by the address tests; the built addresses
// are compared as text.
const Endpoints TestEndpoints{"", "", "", "http://127.0.0.1:9/webmasters/v3", "http://127.0.0.1:9/inspect"};
// Fixed clock passed to classifyApiAnswer, so retry times in messages are exact: a Retry-After of
// 120 gives 09:02:00Z, and a rate-limit answer with no header gives 09:01:00Z.
const Seconds Now = sys_days(2026y / 12 / 16) + hours(9);

} // namespace

TEST(GoogleProperty, Covers)
{
    // Prefix properties compare scheme and host exactly, ignoring case. Their path matches by
    // prefix up to the property's own trailing slash, so /blog/ covers /blog/post but not
    // /blogger, and a longer host does not match. Domain properties cover any scheme and any
    // subdomain, but not a host that only ends in the same letters. An empty domain or an
    // unparsable address covers nothing.
    const struct
    {
        const char* property;
        const char* address;
        bool covers;
    } cases[] = {
        {"https://www.example.com/", "https://www.example.com/", true},
        {"https://www.example.com/", "https://WWW.Example.com/a/b?c", true},
        {"https://www.example.com/", "https://www.example.com", true},
        {"https://www.example.com/", "http://www.example.com/", false},
        {"https://www.example.com/", "https://example.com/", false},
        {"https://www.example.com/", "https://www.example.com.evil.test/", false},
        {"https://www.example.com/blog/", "https://www.example.com/blog/post", true},
        {"https://www.example.com/blog/", "https://www.example.com/blogger", false},
        {"https://www.example.com", "https://www.example.com/", false}, // a prefix property has its slash
        {"sc-domain:example.com", "http://example.com/x", true},
        {"sc-domain:example.com", "https://shop.EXAMPLE.com/", true},
        {"sc-domain:example.com", "https://badexample.com/", false},
        {"sc-domain:Example.com", "https://example.com/", true},
        {"sc-domain:", "https://example.com/", false},
        {"sc-domain:example.com", "not an address", false},
    };
    // The streamed pair names the failing row, since one loop checks every case.
    for (const auto& c : cases)
        EXPECT_EQ(propertyCovers(c.property, c.address), c.covers) << c.property << " " << c.address;
}

TEST(GoogleProperty, MatchPrefersTheNarrowestVerifiedProperty)
{
    const std::vector<Property> sites = {
        {"sc-domain:example.com", "siteOwner"},
        {"https://www.example.com/", "siteFullUser"},
        {"https://www.example.com/shop/", "siteUnverifiedUser"},
        {"sc-domain:www.example.com", "siteOwner"},
        {"https://other.test/", "siteOwner"},
    };
    // The shop prefix would be narrowest but is held only as an unverified user, so the verified
    // prefix for the whole host wins over both domain properties.
    EXPECT_EQ(matchProperty(sites, "https://www.example.com/shop/x")->siteUrl, "https://www.example.com/");
    // The https prefix does not cover an http address, so the choice falls to the domain
    // properties, and the one for www is narrower than the bare domain.
    EXPECT_EQ(matchProperty(sites, "http://www.example.com/")->siteUrl, "sc-domain:www.example.com");
    // Only the bare domain property covers another subdomain.
    EXPECT_EQ(matchProperty(sites, "https://blog.example.com")->siteUrl, "sc-domain:example.com");
    // With no covering property, or an empty address, the result is empty.
    EXPECT_FALSE(matchProperty(sites, "https://example.org/"));
    EXPECT_FALSE(matchProperty(sites, ""));
}

TEST(GoogleRequests, AddressesEncodeBothPathParameters)
{
    EXPECT_EQ(sitesAddress(TestEndpoints), "http://127.0.0.1:9/webmasters/v3/sites");
    // The property in the path is percent-encoded in full, ':' and '/' included.
    EXPECT_EQ(sitemapsAddress(TestEndpoints, "https://www.example.com/"),
              "http://127.0.0.1:9/webmasters/v3/sites/https%3A%2F%2Fwww.example.com%2F/sitemaps");
    // The sitemap is a second encoded path segment: a space becomes %20 and '?', '=' and '&' are
    // encoded, so they stay inside the segment.
    EXPECT_EQ(sitemapAddress(TestEndpoints, "sc-domain:example.com", "https://example.com/site map.xml?a=1&b"),
              "http://127.0.0.1:9/webmasters/v3/sites/sc-domain%3Aexample.com/sitemaps/"
              "https%3A%2F%2Fexample.com%2Fsite%20map.xml%3Fa%3D1%26b");
    EXPECT_EQ(googleEndpoints().webmasters, "https://www.googleapis.com/webmasters/v3");
    // The inspection body is JSON with the quotes in the address escaped and the keys in a fixed
    // order.
    EXPECT_EQ(inspectionBody("https://example.com/\"x\"", "sc-domain:example.com", "en-US"),
              R"({"inspectionUrl":"https://example.com/\"x\"","siteUrl":"sc-domain:example.com","languageCode":"en-US"})");
}

TEST(GoogleRequests, OnlyAddressesOfTheProperty)
{
    // An empty string means accepted; otherwise the text explains the refusal, so only parts of it
    // are matched.
    EXPECT_EQ(sitemapProblem("https://example.com/", "https://example.com/sitemap.xml"), "");
    EXPECT_NE(sitemapProblem("https://example.com/", "https://other.test/sitemap.xml").find("does not belong"),
              std::string::npos);
    // A bare relative sitemap name is refused as well.
    EXPECT_NE(sitemapProblem("https://example.com/", "sitemap.xml").find("The sitemap"), std::string::npos);
    // Inspection uses the covering rule: a domain property accepts its subdomains and refuses
    // other domains.
    EXPECT_EQ(inspectionProblem("sc-domain:example.com", "https://a.example.com/p"), "");
    EXPECT_NE(inspectionProblem("sc-domain:example.com", "https://example.org/p"), "");
}

TEST(GoogleAnswers, Sites)
{
    // The middle entry has no siteUrl and is dropped, which leaves two entries in their given
    // order.
    const auto sites = parseSites(R"({"siteEntry":[{"siteUrl":"sc-domain:example.com","permissionLevel":"siteOwner"},
        {"permissionLevel":"siteOwner"},{"siteUrl":"https://x.test/","permissionLevel":"siteRestrictedUser"}]})");
    ASSERT_TRUE(sites);
    ASSERT_EQ(sites->size(), 2u);
    EXPECT_EQ((*sites)[1], (Property{"https://x.test/", "siteRestrictedUser"}));
    // An object without siteEntry is an empty list, not a failure.
    EXPECT_EQ(parseSites("{}")->size(), 0u);
    // A non-array siteEntry, a top-level array and non-JSON all fail.
    EXPECT_FALSE(parseSites(R"({"siteEntry":{}})"));
    EXPECT_FALSE(parseSites("[]"));
    EXPECT_FALSE(parseSites("<html>"));
}

TEST(GoogleAnswers, Sitemaps)
{
    const auto sitemaps = parseSitemaps(R"({"sitemap":[{"path":"https://example.com/sitemap.xml",
        "lastSubmitted":"2026-12-01T10:00:00.000Z","isPending":true,"isSitemapsIndex":false,"type":"sitemap",
        "lastDownloaded":"2026-12-02T03:04:05.000Z","warnings":"2","errors":"1",
        "contents":[{"type":"web","submitted":"120","indexed":"0"},{"type":"image","submitted":"7"}]}]})");
    ASSERT_TRUE(sitemaps);
    ASSERT_EQ(sitemaps->size(), 1u);
    const SitemapState& s = (*sitemaps)[0];
    EXPECT_TRUE(s.isPending);
    // Counts arrive as JSON strings and are read into integers.
    EXPECT_EQ(s.warnings, 2);
    EXPECT_EQ(s.errors, 1);
    ASSERT_EQ(s.contents.size(), 2u);
    EXPECT_EQ(s.contents[0].indexed, 0);
    // A content type without an indexed count has no value rather than zero, and its summary part
    // then omits the indexed figure.
    EXPECT_EQ(s.contents[1].indexed, std::nullopt);
    // The summary gives lastDownloaded, then pending, then the error and warning counts with
    // singular or plural nouns, then a 'type: listed, indexed' part for each content type, joined
    // by semicolons.
    EXPECT_EQ(sitemapSummary(s), "read 2026-12-02T03:04:05.000Z, pending, 1 error, 2 warnings; "
                                 "web: 120 listed, 0 indexed; image: 7 listed");
    // A missing sitemap list reads as empty; a non-array one fails.
    EXPECT_EQ(parseSitemaps("{}")->size(), 0u);
    EXPECT_FALSE(parseSitemaps(R"({"sitemap":"x"})"));
}

TEST(GoogleAnswers, Inspection)
{
    const auto result = parseInspection(R"({"inspectionResult":{
        "inspectionResultLink":"https://search.google.com/search-console/inspect?resource_id=x&id=y",
        "indexStatusResult":{"verdict":"NEUTRAL","coverageState":"Excluded by \u2018noindex\u2019 tag",
        "robotsTxtState":"ALLOWED","indexingState":"BLOCKED_BY_META_TAG","pageFetchState":"SOFT_404",
        "lastCrawlTime":"2026-12-10T08:00:00Z","googleCanonical":"https://example.com/a",
        "userCanonical":"https://example.com/b","crawledAs":"MOBILE"}}})");
    ASSERT_TRUE(result);
    // Enum states from the answer become readable words, and a NEUTRAL verdict reads as not being
    // on Google.
    EXPECT_EQ(result->verdict, Verdict::Neutral);
    EXPECT_EQ(verdictWords(result->verdict), "Not on Google");
    EXPECT_EQ(result->indexingState, "Blocked by a robots meta tag (noindex)");
    EXPECT_EQ(result->robotsTxtState, "Allowed");
    EXPECT_EQ(result->pageFetchState, "Soft 404");
    // The two canonicals differ here; in the second answer both are absent, so canonicalDiffers is
    // false.
    EXPECT_TRUE(result->canonicalDiffers());
    EXPECT_EQ(result->resultLink, "https://search.google.com/search-console/inspect?resource_id=x&id=y");

    // A link elsewhere is not offered; an unknown state is shown as given, without control characters.
    const auto odd = parseInspection(R"({"inspectionResult":{"inspectionResultLink":"https://evil.test/",
        "indexStatusResult":{"verdict":"PASS","pageFetchState":"NEW_STATE\n"}}})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->resultLink, "");
    EXPECT_EQ(odd->pageFetchState, "NEW_STATE ");
    // verdictName gives a lowercase name, unlike the wording of verdictWords.
    EXPECT_EQ(verdictName(odd->verdict), "pass");
    EXPECT_FALSE(odd->canonicalDiffers());
    // An answer without inspectionResult fails.
    EXPECT_FALSE(parseInspection("{}"));
}

TEST(GoogleApiErrors, EachAnswerSaysWhatToDoNext)
{
    // Newer error form: the reason and the activation address sit in details.
    const std::string disabled = R"({"error":{"code":403,"message":"Google Search Console API has not been used",
        "status":"PERMISSION_DENIED","details":[{"@type":"type.googleapis.com/google.rpc.ErrorInfo",
        "reason":"SERVICE_DISABLED","metadata":{"activationUrl":
        "https://console.developers.google.com/apis/api/searchconsole.googleapis.com/overview?project=42"}}]}})";
    // Older v3 form: the reason accessNotConfigured sits in an errors list and there is no
    // address, so the message falls back to the API library page.
    const std::string disabledV3 = R"({"error":{"errors":[{"domain":"usageLimits","reason":"accessNotConfigured",
        "message":"Access Not Configured"}],"code":403,"message":"Access Not Configured."}})";
    // The newline in this message is shown as a space in the quoted text.
    const std::string noPermission = R"({"error":{"code":403,"message":"User does not have sufficient permission\nfor site 'https://example.com/'.","status":"PERMISSION_DENIED"}})";
    const std::string scope = R"({"error":{"code":403,"status":"PERMISSION_DENIED","details":[
        {"reason":"ACCESS_TOKEN_SCOPE_INSUFFICIENT"}]}})";
    // A 403 whose errors list names rateLimitExceeded counts as rate limiting, not as a refusal.
    const std::string rate = R"({"error":{"code":403,"errors":[{"reason":"rateLimitExceeded"}]}})";
    // Each row gives the HTTP status (0 for no answer), the body, the Retry-After header, whether
    // a token refresh was already tried, and the expected problem, outcome and message part.
    const struct
    {
        const char* name;
        int status;
        std::string body;
        const char* retryAfter;
        bool afterRefresh;
        ApiProblem problem;
        ApiOutcome outcome;
        const char* messagePart;
    } cases[] = {
        {"ok", 200, "{}", "", false, ApiProblem::None, ApiOutcome::Done, ""},
        {"no content", 204, "", "", false, ApiProblem::None, ApiOutcome::Done, ""},
        {"401 first", 401, "{}", "", false, ApiProblem::Unauthorized, ApiOutcome::Refused, "renewing"},
        {"401 after refresh", 401, "{}", "", true, ApiProblem::Unauthorized, ApiOutcome::Refused, "sign in again"},
        {"403 disabled", 403, disabled, "", false, ApiProblem::ApiNotEnabled, ApiOutcome::Refused,
         "enable it at https://console.developers.google.com/apis/api/searchconsole.googleapis.com/overview?project=42"},
        {"403 disabled v3", 403, disabledV3, "", false, ApiProblem::ApiNotEnabled, ApiOutcome::Refused,
         "console.cloud.google.com/apis/library/searchconsole.googleapis.com"},
        {"403 permission", 403, noPermission, "", false, ApiProblem::NoPermission, ApiOutcome::Refused,
         "no permission on the property (Google: User does not have sufficient permission for site"},
        {"403 bare", 403, "", "", false, ApiProblem::NoPermission, ApiOutcome::Refused, "owner add this account"},
        {"403 scope", 403, scope, "", false, ApiProblem::InsufficientScope, ApiOutcome::Refused, "full access"},
        {"403 rate", 403, rate, "", false, ApiProblem::RateLimited, ApiOutcome::TryLater, "2026-12-16T09:01:00Z"},
        {"429 seconds", 429, "{}", "120", false, ApiProblem::RateLimited, ApiOutcome::TryLater,
         "try again after 2026-12-16T09:02:00Z"},
        {"429 no header", 429, "", "", false, ApiProblem::RateLimited, ApiOutcome::TryLater, "09:01:00Z"},
        {"503", 503, "<html>", "30", false, ApiProblem::ServerError, ApiOutcome::TryLater, "HTTP 503"},
        {"302", 302, "", "", false, ApiProblem::Redirected, ApiOutcome::Refused, "not followed"},
        {"404", 404, "{}", "", false, ApiProblem::BadRequest, ApiOutcome::Refused, "check the property"},
        {"400", 400, R"({"error":{"message":"Invalid\nvalue"}})", "", false, ApiProblem::BadRequest,
         ApiOutcome::Refused, "(Google: Invalid value)"},
        {"no answer", 0, "", "", false, ApiProblem::NetworkError, ApiOutcome::TryLater, "Connection refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth argument is the transport's error text, which shows up in the message of the
        // no-answer row.
        const ApiVerdict v = classifyApiAnswer(c.status, c.body, c.retryAfter, "Connection refused", Now,
                                               c.afterRefresh);
        EXPECT_EQ(v.problem, c.problem);
        EXPECT_EQ(v.outcome, c.outcome);
        EXPECT_NE(v.message.find(c.messagePart), std::string::npos) << v.message;
        // A retry time is set exactly when the outcome is to try later.
        EXPECT_EQ(v.retryAt.has_value(), c.outcome == ApiOutcome::TryLater);
    }
    // Outcomes map to process exit codes: done 0, refused 1, try later 75.
    EXPECT_EQ(exitStatus(ApiOutcome::Done), 0);
    EXPECT_EQ(exitStatus(ApiOutcome::Refused), 1);
    EXPECT_EQ(exitStatus(ApiOutcome::TryLater), 75);

    // An activation address that leads elsewhere is not passed on.
    const ApiVerdict foreign = classifyApiAnswer(
        403, R"({"error":{"details":[{"reason":"SERVICE_DISABLED","metadata":{"activationUrl":"https://evil.test/"}}]}})",
        "", "", Now);
    // enableAddress then holds ApiLibraryAddress instead of the address from the answer.
    EXPECT_EQ(foreign.enableAddress, ApiLibraryAddress);
}

TEST(GoogleAnswers, InspectionTableAsCsv)
{
    Inspection pass;
    // A Pass verdict reads 'On Google' in the table.
    pass.verdict = Verdict::Pass;
    pass.coverageState = "Submitted and indexed";
    // The comma forces this canonical into quotes.
    pass.googleCanonical = "https://example.com/a,b";
    // What Google and the pages said may read as a formula to a spreadsheet.
    Inspection hostile;
    hostile.verdict = Verdict::Neutral;
    hostile.coverageState = "=HYPERLINK(\"http://evil.test\")";
    hostile.userCanonical = "\t=1+1";
    hostile.lastCrawlTime = "-2";
    // Each row is an address, an optional inspection and a problem text. A row with no inspection
    // leaves its nine inspection columns empty.
    const std::string csv = inspectionsCsv({{"https://example.com/a", pass, ""},
                                            {"https://other.test/", std::nullopt, "Not \"ours\""},
                                            {"@evil", hostile, ""},
                                            {"\r=1", std::nullopt, "+1"}});
    // Rows end with CRLF. A field starting with =, @, -, +, a tab or a carriage return gets a
    // leading apostrophe. A field with a comma, quote or carriage return is then quoted, with
    // inner quotes doubled, so the apostrophe ends up inside the quotes.
    EXPECT_EQ(csv, "Address,Verdict,Coverage,Indexing,robots.txt,Page fetch,Last crawl,Google's canonical,"
                   "Declared canonical,Search Console link,Problem\r\n"
                   "https://example.com/a,On Google,Submitted and indexed,,,,,\"https://example.com/a,b\",,,\r\n"
                   "https://other.test/,,,,,,,,,,\"Not \"\"ours\"\"\"\r\n"
                   "'@evil," + verdictWords(Verdict::Neutral) + ",\"'=HYPERLINK(\"\"http://evil.test\"\")\",,,,'-2,,'\t=1+1,,\r\n"
                   "\"'\r=1\",,,,,,,,,,'+1\r\n");
}
