#include "core/indexnow/display_text.h"
#include "core/indexnow/endpoints.h"
#include "core/indexnow/key.h"
#include "core/indexnow/requests.h"
#include "core/indexnow/url.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orlavo::indexnow;

TEST(IndexNowKey, ValidatesLengthAndCharacters)
{
    struct Case { std::string key; bool valid; };
    const Case cases[] = {
        {std::string(7, 'a'), false},
        {std::string(8, 'a'), true},
        {std::string(128, 'Z'), true},
        {std::string(129, 'Z'), false},
        {"", false},
        {"abc-DEF-0123", true},
        {"abcd_efgh", false},
        {"abcd efgh", false},
        {"abcdefg\xC3\xA9", false},
        {"abcd.efgh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(isValidKey(c.key), c.valid);
        EXPECT_EQ(keyProblem(c.key).empty(), c.valid);
    }
}

TEST(IndexNowKey, GeneratesDistinctValidKeysOf32)
{
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        const std::string key = generateKey();
        EXPECT_EQ(key.size(), 32u);
        EXPECT_TRUE(isValidKey(key)) << key;
        EXPECT_EQ(key.find('-'), std::string::npos) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 50u);
}

TEST(IndexNowKey, KeyFileAddress)
{
    EXPECT_EQ(keyFileAddress("https://example.com", "abcdefgh", ""), "https://example.com/abcdefgh.txt");
    EXPECT_EQ(keyFileAddress("https://example.com", "abcdefgh", "https://example.com/k/f.txt"),
              "https://example.com/k/f.txt");
    EXPECT_EQ(keyFileContent("abcdefgh"), "abcdefgh");
}

TEST(IndexNowUrl, ChecksAndNormalises)
{
    struct Case { const char* in; const char* out; const char* authority; };
    // out empty: refused.
    const Case cases[] = {
        {"https://Example.COM/Path?q=1", "https://example.com/Path?q=1", "example.com"},
        {"HTTP://example.com", "http://example.com/", "example.com"},
        {"https://example.com:443/a", "https://example.com/a", "example.com"},
        {"http://example.com:8080/a", "http://example.com:8080/a", "example.com:8080"},
        {"https://example.com/a b", "https://example.com/a%20b", "example.com"},
        {"https://example.com/caf\xC3\xA9", "https://example.com/caf%C3%A9", "example.com"},
        {"https://example.com/100%", "https://example.com/100%25", "example.com"},
        {"https://example.com/a\"<>", "https://example.com/a%22%3C%3E", "example.com"},
        {"https://example.com/page#top", "https://example.com/page", "example.com"},
        {"https://[::1]:8443/x", "https://[::1]:8443/x", "[::1]:8443"},
        {"example.com/page", "", ""},
        {"/page", "", ""},
        {"ftp://example.com/", "", ""},
        {"https://user:pw@example.com/", "", ""},
        {"https:///path", "", ""},
        {"https://exa mple.com/", "", ""},
        {"https://b\xC3\xBC" "cher.example/a", "https://xn--bcher-kva.example/a", "xn--bcher-kva.example"},
        {"https://B\xC3\x9C" "CHER.example:8443/", "https://xn--bcher-kva.example:8443/", "xn--bcher-kva.example:8443"},
        {"https://fa\xC3\x9F.de/", "https://xn--fa-hia.de/", "xn--fa-hia.de"},
        {"https://\xE2\x98\x83\xFF.example/", "", ""},
        {"https://example.com:0/", "", ""},
        {"https://example.com:70000/", "", ""},
        {"https://example.com/a\tb", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const UrlCheck check = checkUrl(c.in);
        if (*c.out == '\0') {
            EXPECT_FALSE(check.url);
            EXPECT_FALSE(check.problem.empty());
        } else {
            ASSERT_TRUE(check.url) << check.problem;
            EXPECT_EQ(check.url->text, c.out);
            EXPECT_EQ(check.url->authority, c.authority);
        }
    }
    // Addresses must be shorter than 2,048 characters, in the form they are sent.
    const std::string base = "https://example.com/";
    EXPECT_TRUE(checkUrl(base + std::string(2047 - base.size(), 'a')).url);
    EXPECT_FALSE(checkUrl(base + std::string(2048 - base.size(), 'a')).url);
    EXPECT_FALSE(checkUrl(base + std::string(2045 - base.size(), 'a') + " ").url); // 2,047 typed, 2,049 sent
}

TEST(IndexNowText, ShownAddressMasksPasswordsAndShortens)
{
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        {"https://example.com/a", "https://example.com/a"},
        {"https://user:secret@example.com/a", "https://user:***@example.com/a"},
        {"https://user@example.com/a@b", "https://user@example.com/a@b"},
        {"https://user:@example.com/", "https://user:***@example.com/"},
        {"https://example.com/a:b@c", "https://example.com/a:b@c"},
        {"a\tb\x01", "a?b?"},
        {std::string(200, 'x'), std::string(160, 'x') + "... [200 characters]"},
        {std::string(159, 'x') + "\xC3\xA9" + "yy", std::string(159, 'x') + "... [163 characters]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownAddress(c.in), c.out);
    EXPECT_EQ(counted(1, "address", "addresses"), "1 address");
    EXPECT_EQ(counted(0, "address", "addresses"), "0 addresses");
    EXPECT_EQ(counted(50000, "address", "addresses"), "50,000 addresses");
}

TEST(IndexNowEndpoint, HttpsOnlyExceptLoopbackAndTheValueIsShown)
{
    struct Case { const char* endpoint; const char* problemHas; };
    const Case cases[] = {
        {"https://api.indexnow.org/indexnow", ""},
        {"http://127.0.0.1:8080/indexnow", ""},
        {"http://[::1]:8080/indexnow", ""},
        {"http://localhost/indexnow", ""},
        {"http://api.indexnow.org/indexnow", "\"http://api.indexnow.org/indexnow\" is not an https address"},
        {"api.indexnow.org/indexnow", "\"api.indexnow.org/indexnow\" is not a valid address"},
        {"", "empty"},
        {"https://u:pw@example.com/", "https://u:***@example.com/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        const std::string problem = endpointProblem(c.endpoint);
        if (*c.problemHas == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problemHas), std::string::npos) << problem;
    }
}

TEST(IndexNowUrl, OneNormalFormPerAddress)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"https://example.com/./a", "https://example.com/a"},
        {"https://example.com/%61", "https://example.com/a"},
        {"HTTPS://EXAMPLE.com:443/./%61", "https://example.com/a"},
        {"http://Example.com:80", "http://example.com/"},
        {"https://example.com/a/../keys/x", "https://example.com/keys/x"},
        {"https://example.com/../../a", "https://example.com/a"},
        {"https://example.com/a/b/..", "https://example.com/a/"},
        {"https://example.com/a/.", "https://example.com/a/"},
        {"https://example.com/%2E%2E/x", "https://example.com/x"},
        {"https://example.com/a/%2e/b", "https://example.com/a/b"},
        {"https://example.com/a//b", "https://example.com/a//b"},
        {"https://example.com/%7euser/%7E", "https://example.com/~user/~"},
        {"https://example.com/a%2fb", "https://example.com/a%2Fb"},
        {"https://example.com/a%3Fb%23c", "https://example.com/a%3Fb%23c"},
        {"https://example.com/%c3%a9", "https://example.com/%C3%A9"},
        {"https://example.com/%zz%4", "https://example.com/%25zz%254"},
        {"https://example.com/p?q=%7e&r=../x", "https://example.com/p?q=~&r=../x"},
        {"https://example.com/..?a", "https://example.com/?a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const UrlCheck check = checkUrl(c.in);
        ASSERT_TRUE(check.url) << check.problem;
        EXPECT_EQ(check.url->text, c.out);
        // The normal form is a fixed point.
        EXPECT_EQ(checkUrl(check.url->text).url->text, c.out);
    }
}

TEST(IndexNowUrl, KeyLocationCoversItsFolderOnly)
{
    const Url location = *checkUrl("https://example.com/blog/key.txt").url;
    struct Case { const char* url; bool under; };
    const Case cases[] = {
        {"https://example.com/blog/post", true},
        {"https://example.com/blog/a/b", true},
        {"http://example.com/blog/post", true},
        {"https://example.com/blogger", false},
        {"https://example.com/other/blog/", false},
        {"https://www.example.com/blog/post", false},
        {"https://example.com:8443/blog/post", false},
        {"https://example.com/blog/../admin/p", false},
        {"https://example.com/blog/%2E%2E/admin/p", false},
        {"https://example.com/%62log/post", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isUnderKeyLocation(*checkUrl(c.url).url, location), c.under);
    }
}

TEST(IndexNowUrl, LoopbackHosts)
{
    for (const char* h : {"127.0.0.1", "127.1.2.3", "localhost", "[::1]"})
        EXPECT_TRUE(isLoopbackHost(h)) << h;
    for (const char* h : {"127.0.0.1.example.com", "128.0.0.1", "127.0.0", "127.0.0.256", "example.com", ""})
        EXPECT_FALSE(isLoopbackHost(h)) << h;
}

TEST(IndexNowPlan, SplitsByHostAndIntoRequestsOf10000)
{
    std::vector<std::string> urls;
    for (int i = 0; i < 10001; ++i)
        urls.push_back("https://example.com/p" + std::to_string(i));
    urls.push_back("https://www.example.com/a");
    urls.push_back("https://example.com:8080/a");
    const Plan plan = planRequests(urls, {});
    ASSERT_EQ(plan.batches.size(), 4u);
    EXPECT_EQ(plan.batches[0].host, "example.com");
    EXPECT_EQ(plan.batches[0].urls.size(), 10000u);
    EXPECT_EQ(plan.batches[0].urls.front(), "https://example.com/p0");
    EXPECT_EQ(plan.batches[1].host, "example.com");
    EXPECT_EQ(plan.batches[1].urls, std::vector<std::string>{"https://example.com/p10000"});
    EXPECT_EQ(plan.batches[2].host, "www.example.com");
    EXPECT_EQ(plan.batches[3].host, "example.com:8080");
    EXPECT_EQ(plan.urlCount(), 10003u);
    EXPECT_TRUE(plan.leftOut.empty());
}

TEST(IndexNowPlan, LeavesOutWithReasons)
{
    PlanOptions options;
    options.keyLocation = "https://example.com/blog/key.txt";
    options.exclude = [](const std::string& url, std::size_t index) {
        EXPECT_EQ(url.ends_with("/recent"), index == 5);
        return url.ends_with("/recent") ? std::string("cooling down") : std::string();
    };
    const Plan plan = planRequests({"https://example.com/blog/a", "https://example.com/blog/a",
                                    "https://example.com/shop/b", "not an address",
                                    "https://www.example.com/blog/c", "https://example.com/blog/recent",
                                    "https://EXAMPLE.com/blog/a#x"},
                                   options);
    ASSERT_EQ(plan.batches.size(), 1u);
    EXPECT_EQ(plan.batches[0].urls, std::vector<std::string>{"https://example.com/blog/a"});
    ASSERT_EQ(plan.leftOut.size(), 6u);
    EXPECT_NE(plan.leftOut[0].reason.find("listed before"), std::string::npos);
    EXPECT_NE(plan.leftOut[1].reason.find("key location"), std::string::npos);
    EXPECT_NE(plan.leftOut[2].reason.find("absolute"), std::string::npos);
    EXPECT_NE(plan.leftOut[3].reason.find("key location"), std::string::npos);
    EXPECT_NE(plan.leftOut[4].reason.find("listed before"), std::string::npos);
    EXPECT_EQ(plan.leftOut[4].url, "https://example.com/blog/a");
    EXPECT_EQ(plan.leftOut[5].reason, "cooling down");
    // Only what the rule held back is held back; the rest cannot be sent at all.
    for (std::size_t i = 0; i < plan.leftOut.size(); ++i)
        EXPECT_EQ(plan.leftOut[i].heldBack, i == 5) << i;
    EXPECT_FALSE(plan.allHeldBack());
    PlanOptions holding;
    // One address written three ways is sent once, in its normal form.
    const Plan same = planRequests({"https://example.com/a", "https://example.com/./a", "https://example.com/%61"}, {});
    ASSERT_EQ(same.batches.size(), 1u);
    EXPECT_EQ(same.batches[0].urls, std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(same.leftOut.size(), 2u);
    holding.exclude = [](const std::string&, std::size_t) { return std::string("cooling down"); };
    EXPECT_FALSE(planRequests({"https://example.com/a", "https://example.com/a"}, holding).allHeldBack());
    EXPECT_TRUE(planRequests({"https://example.com/a"}, holding).allHeldBack());
}

TEST(IndexNowPlan, BadKeyLocationLeavesAllOut)
{
    for (const char* location : {"key.txt", "https://example.com/blog/"}) {
        SCOPED_TRACE(location);
        EXPECT_FALSE(keyLocationProblem(location).empty());
        PlanOptions options;
        options.keyLocation = location;
        const Plan plan = planRequests({"https://example.com/blog/a"}, options);
        EXPECT_TRUE(plan.batches.empty());
        ASSERT_EQ(plan.leftOut.size(), 1u);
        EXPECT_NE(plan.leftOut[0].reason.find("key location"), std::string::npos);
    }
}

TEST(IndexNowBody, WritesTheProtocolsFields)
{
    const Batch batch{"example.com", {"https://example.com/a", "https://example.com/b"}};
    EXPECT_EQ(requestBody(batch, "abcdefgh", ""),
              R"({"host":"example.com","key":"abcdefgh","urlList":["https://example.com/a","https://example.com/b"]})");
    EXPECT_EQ(requestBody({"example.com", {}}, "abcdefgh", "https://example.com/k.txt"),
              R"({"host":"example.com","key":"abcdefgh","keyLocation":"https://example.com/k.txt","urlList":[]})");
}

TEST(IndexNowBody, EscapesJsonStrings)
{
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xC3", R"("\ufffd")"},
        {"\xC0\xAF", R"("\ufffd\ufffd")"},
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"\xFF" "a", R"("\ufffda")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string out;
        appendJsonString(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}
