// Requests and answers of Bing Webmaster, Yandex Webmaster and Baidu's URL
// submission, from the examples of their documentation.

#include "core/engines/baidu.h"
#include "core/engines/bing.h"
#include "core/engines/yandex.h"

#include <gtest/gtest.h>

using namespace orlavo::engines;
using namespace std::chrono;

namespace {

// A fixed 'now' at noon UTC; every retry time expected below is counted from it.
const Seconds Now = sys_days(2026y / 12 / 17) + hours(12);

} // namespace

TEST(EngineRequests, AddressesAndBodies)
{
    const BingEndpoints bing{"https://b.test/json"};
    // Both query values are percent-encoded: "://" becomes %3A%2F%2F and the key's '&' becomes
    // %26. The key comes after siteUrl.
    EXPECT_EQ(bingQuotaAddress(bing, "k&1", "https://example.com/"),
              "https://b.test/json/GetUrlSubmissionQuota?siteUrl=https%3A%2F%2Fexample.com%2F&apikey=k%261");
    EXPECT_EQ(bingSubmitAddress(bing, "key"), "https://b.test/json/SubmitUrlBatch?apikey=key");
    // A JSON body in which the quote inside the second address is escaped as \".
    EXPECT_EQ(bingSubmitBody("https://example.com/", {"https://example.com/a", "https://example.com/\"b"}),
              R"({"siteUrl":"https://example.com/","urlList":["https://example.com/a","https://example.com/\"b"]})");
    // The site is reduced to the lower-cased scheme and host, with port 443 dropped and the path
    // and query replaced by "/".
    EXPECT_EQ(bingSiteUrl("HTTPS://Example.com:443/x?y"), "https://example.com/");

    const YandexEndpoints yandex{"https://y.test/v4", "https://o.test/authorize", "https://o.test/token"};
    // The host id goes into the path with its colons encoded as %3A.
    EXPECT_EQ(yandexRecrawlQueueAddress(yandex, 42, "https:example.com:443"),
              "https://y.test/v4/user/42/hosts/https%3Aexample.com%3A443/recrawl/queue");
    EXPECT_EQ(yandexRecrawlTaskAddress(yandex, 42, "http:a.test:80", "c7fe-1"),
              "https://y.test/v4/user/42/hosts/http%3Aa.test%3A80/recrawl/queue/c7fe-1");
    EXPECT_EQ(yandexRecrawlBody("https://example.com/a b"), R"({"url":"https://example.com/a b"})");
    // The host id is scheme:host:port with the host lower-cased; port 443 is filled in when the
    // address names none.
    EXPECT_EQ(yandexHostId("https://Example.com/page"), "https:example.com:443");
    EXPECT_EQ(yandexHostId("http://example.com:8080/"), "http:example.com:8080");
    // The consent address carries the client id alone, with its blank as %20; the secret is left
    // out.
    EXPECT_EQ(yandexConsentAddress(yandex, {"id 1", "s"}), "https://o.test/authorize?response_type=code&client_id=id%201");
    EXPECT_EQ(yandexCodeBody({"id", "se&cret"}, "123"),
              "grant_type=authorization_code&code=123&client_id=id&client_secret=se%26cret");

    const BaiduEndpoints baidu{"https://z.test/urls", {}};
    // An http address gives the bare host, while an https address keeps its scheme; neither keeps
    // the trailing slash.
    EXPECT_EQ(baiduSite("http://www.example.com/"), "www.example.com");
    EXPECT_EQ(baiduSite("https://www.example.com/a"), "https://www.example.com");
    EXPECT_EQ(baiduSubmitAddress(baidu, "https://www.example.com", "t0k"),
              "https://z.test/urls?site=https%3A%2F%2Fwww.example.com&token=t0k");
    // A plain-text body with one address per line, each line ending in a newline.
    EXPECT_EQ(baiduSubmitBody({"http://a.test/1", "http://a.test/2"}), "http://a.test/1\nhttp://a.test/2\n");
}

TEST(EngineAnswers, ReadAsDocumented)
{
    const auto quota = parseBingQuota(R"({"d":{"__type":"UrlSubmissionQuota:#Microsoft.Bing.Webmaster.Api","DailyQuota":10,"MonthlyQuota":300}})");
    ASSERT_TRUE(quota);
    EXPECT_EQ(quota->daily, 10);
    EXPECT_EQ(quota->monthly, 300);
    const auto info = parseBingUrlInfo(
        R"({"d":{"Url":"https://example.com/","HttpStatus":200,"DiscoveryDate":"/Date(1316156400000-0700)/","LastCrawledDate":"/Date(-62135568000000)/"}})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->httpStatus, 200);
    EXPECT_EQ(info->discovered, Seconds(seconds(1316156400)));
    EXPECT_EQ(info->lastCrawled, std::nullopt); // the API's "never"

    EXPECT_EQ(parseYandexUser(R"({"user_id":123})"), 123);
    const auto hosts = parseYandexHosts(
        R"({"hosts":[{"host_id":"https:example.com:443","ascii_host_url":"https://example.com/","verified":true},{"x":1}]})");
    ASSERT_TRUE(hosts);
    ASSERT_EQ(hosts->size(), 1u);
    EXPECT_TRUE((*hosts)[0].verified);
    const auto queued = parseYandexQueued(R"({"task_id":"c7fe80c0","quota_remainder":19})");
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->remainder, 19);
    const auto task = parseYandexTask(
        R"({"task_id":"c7fe","url":"http://example.com/a","added_time":"2016-01-01T00:00:00,000+0300","state":"DONE"})");
    ASSERT_TRUE(task);
    EXPECT_EQ(task->state, "DONE");
    const auto yq = parseYandexQuota(R"({"daily_quota":20,"quota_remainder":3})");
    ASSERT_TRUE(yq);
    EXPECT_EQ(yq->remainder, 3);

    const auto baidu = parseBaiduAnswer(R"({"remain":4999998,"success":2,"not_same_site":["http://x.test/"],"not_valid":[]})");
    ASSERT_TRUE(baidu);
    EXPECT_EQ(baidu->success, 2);
    EXPECT_EQ(baidu->remain, 4999998);
    EXPECT_EQ(baidu->notSameSite, std::vector<std::string>{"http://x.test/"});

    // Damaged and foreign answers are no answers.
    for (const char* bad : {"", "{", "[]", R"({"d":null})", R"({"d":{"DailyQuota":-1,"MonthlyQuota":3}})",
                            R"({"success":"x","remain":1})"}) {
        EXPECT_FALSE(parseBingQuota(bad)) << bad;
        EXPECT_FALSE(parseBaiduAnswer(bad)) << bad;
        EXPECT_FALSE(parseYandexQueued(bad)) << bad;
        EXPECT_FALSE(parseYandexHosts(bad)) << bad;
    }
}

TEST(EngineAnswers, ErrorsSayWhatToDo)
{
    struct Case
    {
        const char* name;
        Verdict verdict;
        Outcome outcome;
        const char* words;
        bool signIn = false;
        bool quota = false;
    };
    // Quota cases retry at the start of the engine's next day: midnight UTC for Bing, 21:00 UTC
    // for Yandex and 16:00 UTC for Baidu. The third argument counts seconds to wait: "120" gives
    // 12:02 and "30" gives 12:00:30.
    const Case cases[] = {
        {"bing key", bingVerdict(400, R"({"ErrorCode":3,"Message":"ERROR!!! InvalidApiKey"})", "", "", Now),
         Outcome::Refused, "orlavo-cli bing setkey", true},
        {"bing not verified", bingVerdict(400, R"({"ErrorCode":14,"Message":"NotAuthorized"})", "", "", Now),
         Outcome::Refused, "add and verify it"},
        {"bing quota", bingVerdict(400, R"({"ErrorCode":2,"Message":"ERROR!!! Quota remaining for today: 0"})", "", "", Now),
         Outcome::TryLater, "2026-12-18T00:00:00Z", false, true},
        {"bing throttled", bingVerdict(400, R"({"ErrorCode":4,"Message":"ThrottleUser"})", "120", "", Now),
         Outcome::TryLater, "2026-12-17T12:02:00Z"},
        {"bing 500 not json", bingVerdict(500, "<html>", "", "", Now), Outcome::TryLater, "HTTP 500"},
        {"bing redirect", bingVerdict(302, "", "", "", Now), Outcome::Refused, "not followed"},
        {"no answer", bingVerdict(0, "", "", "Connection refused", Now), Outcome::TryLater, "Connection refused"},
        {"yandex token", yandexVerdict(401, R"({"error_code":"INVALID_OAUTH_TOKEN","error_message":"bad"})", "", "", Now),
         Outcome::Refused, "yandex signin", true},
        {"yandex quota", yandexVerdict(429, R"({"error_code":"QUOTA_EXCEEDED","error_message":"q"})", "", "", Now),
         Outcome::TryLater, "2026-12-17T21:00:00Z", false, true},
        {"yandex not verified", yandexVerdict(403, R"({"error_code":"HOST_NOT_VERIFIED"})", "", "", Now),
         Outcome::Refused, "not verified"},
        {"yandex 429 plain", yandexVerdict(429, "", "30", "", Now), Outcome::TryLater, "2026-12-17T12:00:30Z"},
        {"baidu token", baiduVerdict(401, R"({"error":401,"message":"token is not valid"})", "", "", Now),
         Outcome::Refused, "baidu setkey", true},
        {"baidu quota", baiduVerdict(400, R"({"error":400,"message":"over quota"})", "", "", Now), Outcome::TryLater,
         "2026-12-17T16:00:00Z", false, true},
        {"baidu site", baiduVerdict(400, R"({"error":400,"message":"site error"})", "", "", Now), Outcome::Refused,
         "[Baidu]", true},
        {"baidu odd", baiduVerdict(400, R"({"error":400,"message":"only 2000 urls are allowed once"})", "", "", Now),
         Outcome::Refused, "only 2000 urls"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.verdict.outcome, c.outcome) << c.name;
        EXPECT_NE(c.verdict.message.find(c.words), std::string::npos) << c.name << ": " << c.verdict.message;
        EXPECT_EQ(c.verdict.signIn, c.signIn) << c.name;
        EXPECT_EQ(c.verdict.quotaUsedUp, c.quota) << c.name;
    }
    // The out-flag marks a refusal that concerns only this page.
    bool pageOnly = false;
    const Verdict already = yandexVerdict(409, R"({"error_code":"URL_ALREADY_ADDED"})", "", "", Now, &pageOnly);
    EXPECT_TRUE(pageOnly);
    EXPECT_EQ(already.outcome, Outcome::Refused);
    // A 200 answer with a null d counts as Done, although parseBingQuota rejects the same body.
    EXPECT_EQ(bingVerdict(200, R"({"d":null})", "", "", Now).outcome, Outcome::Done);
}

TEST(EngineDays, EachEngineItsOwnDay)
{
    // 22:30 UTC on the 17th: still the 17th in UTC, already the 18th in Moscow and Beijing.
    const Seconds late = sys_days(2026y / 12 / 17) + hours(22) + minutes(30);
    // 22:30 UTC stays on the same day for Bing but has passed midnight for Yandex, whose day turns
    // at 21:00 UTC, and for Baidu, whose day turns at 16:00 UTC.
    EXPECT_EQ(engineDay(Engine::Bing, late), "2026-12-17");
    EXPECT_EQ(engineDay(Engine::Yandex, late), "2026-12-18");
    EXPECT_EQ(engineDay(Engine::Baidu, late), "2026-12-18");
    EXPECT_EQ(nextEngineDay(Engine::Yandex, late), sys_days(2026y / 12 / 18) + hours(21));
    EXPECT_EQ(nextEngineDay(Engine::Baidu, late), sys_days(2026y / 12 / 18) + hours(16));
    EXPECT_EQ(nextEngineDay(Engine::Bing, late), sys_days(2026y / 12 / 18));
}

TEST(EngineSignIn, YandexSignInKeptAndRead)
{
    const YandexSignIn s{{"id", "secret"}, "refresh"};
    // Text written by yandexSignInText reads back equal to what was written. Sign-in text of
    // another kind, or text that is not JSON, gives nothing.
    EXPECT_EQ(parseYandexSignIn(yandexSignInText(s)), s);
    EXPECT_FALSE(parseYandexSignIn(R"({"kind":"orlavo-google-signin-1","client_id":"a","refresh_token":"b"})"));
    EXPECT_FALSE(parseYandexSignIn("not json"));
}
