// What the database keeps of Bing, Yandex and Baidu: sends, the quota per
// site and engine day, page facts, and the pages chosen for a submission.

#include "core/engines/engine_plan.h"
#include "core/engines/engine_store.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"

#include <gtest/gtest.h>

using namespace orlavo;
using namespace orlavo::engines;
using namespace std::chrono;

namespace {

constexpr const char* Site = "https://example.com/";
const Seconds Evening = sys_days(2026y / 12 / 17) + hours(15) + minutes(50); // 23:50 in Beijing

EngineSend send(Engine engine, Seconds at, std::vector<SentAddress> addresses, std::optional<long long> remaining = {})
{
    EngineSend s;
    s.engine = engine;
    s.siteAddress = Site;
    s.time = at;
    s.status = 200;
    s.answer = "accepted";
    s.addresses = std::move(addresses);
    s.remaining = remaining;
    return s;
}

} // namespace

TEST(EngineStore, QuotaCountsTakenAddressesPerEngineDay)
{
    store::Database db(store::Database::InMemory{"memory"});
    recordEngineSend(db, send(Engine::Baidu, Evening,
                              {{"https://example.com/a", true, ""}, {"https://example.com/b", false, "not valid"},
                               {"https://example.com/c", true, ""}},
                              98));
    // Twenty minutes later it is the next day in Beijing: a new row, and the old day stays as it was.
    const Seconds later = Evening + minutes(20);
    recordEngineSend(db, send(Engine::Baidu, later, {{"https://example.com/d", true, ""}}, 4999));
    recordEngineSend(db, send(Engine::Bing, later, {{"https://example.com/d", true, ""}}));

    const QuotaDay before = quotaToday(db, Engine::Baidu, Site, Evening);
    EXPECT_EQ(before.day, "2026-12-17");
    EXPECT_EQ(before.used, 2);
    EXPECT_EQ(before.remaining, 98);
    const QuotaDay after = quotaToday(db, Engine::Baidu, Site, later);
    EXPECT_EQ(after.day, "2026-12-18");
    EXPECT_EQ(after.used, 1);
    EXPECT_EQ(after.remaining, 4999);
    EXPECT_EQ(quotaToday(db, Engine::Bing, Site, later).used, 1);
    EXPECT_EQ(quotaToday(db, Engine::Yandex, Site, later).used, 0);

    // A quota read keeps what the engine said and counts nothing.
    recordQuota(db, Engine::Baidu, Site, later, 5000, 4990);
    const QuotaDay read = quotaToday(db, Engine::Baidu, Site, later);
    EXPECT_EQ(read.used, 1);
    EXPECT_EQ(read.quota, 5000);
    EXPECT_EQ(read.remaining, 4990);

    // What each page was told, per engine.
    EXPECT_EQ(pageFacts(db, Engine::Baidu, "https://EXAMPLE.com/a").at("submitted"), "2026-12-17T15:50:00Z");
    EXPECT_EQ(pageFacts(db, Engine::Baidu, "https://example.com/b").count("submitted"), 0u);
    recordPageFacts(db, Engine::Yandex, "https://example.com/a", later, {{"recrawl_state", "DONE"}});
    recordPageFacts(db, Engine::Yandex, "https://example.com/a", later, {{"recrawl_state", "FAILED"}});
    EXPECT_EQ(pageFacts(db, Engine::Yandex, "https://example.com/a").at("recrawl_state"), "FAILED");
    EXPECT_EQ(sentPages(db, Engine::Baidu, Site),
              (std::vector<std::string>{"https://example.com/a", "https://example.com/b", "https://example.com/c",
                                        "https://example.com/d"}));

    // The site's pages with what one engine said, for a table: other engines' facts stay out.
    const std::vector<PageFacts> baidu = sitePageFacts(db, Engine::Baidu, Site);
    ASSERT_EQ(baidu.size(), 4u);
    EXPECT_EQ(baidu[1].address, "https://example.com/b");
    EXPECT_EQ(baidu[1].facts.at("answer"), "not valid");
    const std::vector<PageFacts> yandex = sitePageFacts(db, Engine::Yandex, Site);
    ASSERT_EQ(yandex.size(), 1u);
    EXPECT_EQ(yandex[0].facts, (std::map<std::string, std::string>{{"recrawl_state", "FAILED"}}));
    EXPECT_TRUE(sitePageFacts(db, Engine::Yandex, "https://elsewhere.example/").empty());
}

TEST(EngineStore, SubmissionChoosesAsIndexNowDoes)
{
    store::Database db(store::Database::InMemory{"memory"});
    recordEngineSend(db, send(Engine::Bing, Evening, {{"https://example.com/taken", true, ""},
                                                      {"https://example.com/refused", false, "x"}}));
    site_check::CheckStore checks;
    site_check::PageVerdict notReady;
    notReady.address = "https://example.com/hidden";
    notReady.readiness = site_check::Readiness::NotReady;
    notReady.reasons = {"noindex"};
    checks.put(notReady, Evening.time_since_epoch().count());
    checks.save(db);

    indexnow::ChoiceRules rules;
    rules.insistHint = "give --insist";
    rules.includeNotReadyHint = "give --include-not-ready";
    const auto plan = [&](Engine engine, Seconds now, indexnow::ChoiceRules r, std::size_t batch = 2) {
        PageSource source;
        source.urls = {"https://example.com/taken", "https://example.com/refused", "https://example.com/hidden",
                       "https://other.test/x", "https://example.com/new", "https://example.com/new"};
        return planSubmission(db, engine, Site, source, r, now, batch);
    };
    // Five minutes on: the page Bing took is held back, the refused one goes again.
    indexnow::Plan p = plan(Engine::Bing, Evening + minutes(5), rules);
    ASSERT_EQ(p.batches.size(), 1u);
    EXPECT_EQ(p.batches[0].urls, (std::vector<std::string>{"https://example.com/refused", "https://example.com/new"}));
    ASSERT_EQ(p.leftOut.size(), 4u); // the repeat among them
    const auto leftOut = [&](const std::string& url) {
        for (const indexnow::LeftOut& l : p.leftOut)
            if (l.url == url)
                return l;
        return indexnow::LeftOut{};
    };
    EXPECT_NE(leftOut("https://example.com/taken").reason.find("10 minutes"), std::string::npos);
    EXPECT_NE(leftOut("https://example.com/hidden").reason.find("noindex"), std::string::npos);
    EXPECT_NE(leftOut("https://other.test/x").reason.find("not an address of the site"), std::string::npos);
    EXPECT_FALSE(leftOut("https://other.test/x").heldBack);
    EXPECT_FALSE(p.allHeldBack());
    // Another engine's take holds nothing back here.
    EXPECT_EQ(plan(Engine::Baidu, Evening + minutes(5), rules, 1).batches.size(), 3u);
    // Insisting and including the pages not ready.
    rules.insist = true;
    rules.includeNotReady = true;
    EXPECT_EQ(plan(Engine::Bing, Evening + minutes(5), rules).urlCount(), 4u);
}
