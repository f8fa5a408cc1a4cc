// The joined state of each page: what the site check, IndexNow and Google
// said last, read back in one query.
#include "core/engines/engine_store.h"
#include "core/google/quota_ledger.h"
#include "core/indexnow/ledger.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/store/page_state.h"
#include "sample_send.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orlavo;
using namespace std::chrono;

namespace {

site_check::PageVerdict verdict(const std::string& address, site_check::Readiness r, std::vector<std::string> reasons)
{
    site_check::PageVerdict v;
    v.address = address;
    v.readiness = r;
    v.reasons = std::move(reasons);
    return v;
}

} // namespace

TEST(PageState, LastOfEachSourcePerPageOfOneSite)
{
    TempFolder folder;
    store::Database db(folder / "orlavo.db");
    EXPECT_TRUE(store::pageStates(db, "https://example.com/").empty());

    site_check::CheckStore checks;
    checks.put(verdict("https://example.com/a", site_check::Readiness::NotReady, {"noindex", "answers 404"}), 100);
    checks.put(verdict("https://example.com:8443/x", site_check::Readiness::Ready, {}), 100);
    checks.save(db);
    checks.put(verdict("https://example.com/a", site_check::Readiness::NotReady, {"answers 410"}), 200);
    checks.save(db);

    recordSend(db, test::sampleSend(300, indexnow::AnswerClass::Received, 200, {"https://example.com/a", "https://example.com/b"}),
               {"https://example.com/a", "https://example.com/b"});
    recordSend(db, test::sampleSend(400, indexnow::AnswerClass::TooManyRequests, 429, {"https://example.com/b"}),
               {"https://example.com/b"});
    recordSend(db, test::sampleSend(450, indexnow::AnswerClass::Received, 200, {"http://example.com/a"}), {"http://example.com/a"});

    google::Inspection passed;
    passed.verdict = google::Verdict::Pass;
    passed.coverageState = "Submitted and indexed";
    const auto first = google::recordInspection(db, "sc-domain:example.com", "https://example.com/b",
                                                google::Seconds(seconds(500)));
    passed.lastCrawlTime = "2026-12-15T07:30:00Z";
    google::recordInspectionResult(db, first, passed);
    // Counted but never answered: the last verdict stays the one that came.
    google::recordInspection(db, "sc-domain:example.com", "https://example.com/b", google::Seconds(seconds(600)));

    // What the engines' own APIs said, each under its own name.
    const google::Seconds later(seconds(700));
    engines::recordPageFacts(db, engines::Engine::Bing, "https://example.com/a", later,
                             {{"last_crawled", "2026-12-16T08:00:00Z"}, {"http_status", "200"}});
    engines::recordPageFacts(db, engines::Engine::Yandex, "https://example.com/a", later, {{"recrawl_state", "DONE"}});
    engines::recordPageFacts(db, engines::Engine::Baidu, "https://example.com/b", later,
                             {{"answer", "not of the site, Baidu says"}});
    engines::recordPageFacts(db, engines::Engine::Yandex, "https://example.com/b", later, {{"last_crawled", "x"}});

    const std::vector<store::PageState> pages = store::pageStates(db, "https://EXAMPLE.com/anything");
    ASSERT_EQ(pages.size(), 2u);
    const store::PageState& a = pages[0];
    EXPECT_EQ(a.address, "https://example.com/a");
    EXPECT_EQ(a.readiness, "not ready");
    EXPECT_EQ(a.reasons, "answers 410");
    EXPECT_EQ(a.checkedAt, 200);
    EXPECT_EQ(a.sentAt, 300);
    EXPECT_EQ(a.sendStatus, 200);
    EXPECT_EQ(a.sendAnswer, "received");
    EXPECT_FALSE(a.inspectedAt);
    EXPECT_EQ(a.googleVerdict, "");
    EXPECT_EQ(a.bingLastCrawled, "2026-12-16T08:00:00Z");
    EXPECT_EQ(a.yandexRecrawlState, "DONE");
    EXPECT_EQ(a.baiduAnswer, "");

    const store::PageState& b = pages[1];
    EXPECT_EQ(b.address, "https://example.com/b");
    EXPECT_EQ(b.readiness, "");
    EXPECT_FALSE(b.checkedAt);
    EXPECT_EQ(b.sentAt, 400);
    EXPECT_EQ(b.sendStatus, 429);
    EXPECT_EQ(b.sendAnswer, "too-many-requests");
    EXPECT_EQ(b.inspectedAt, 500);
    EXPECT_EQ(b.googleVerdict, "pass");
    EXPECT_EQ(b.coverage, "Submitted and indexed");
    EXPECT_EQ(b.googleLastCrawl, "2026-12-15T07:30:00Z");
    EXPECT_EQ(b.bingLastCrawled, ""); // Yandex's fact of that name is Yandex's
    EXPECT_EQ(b.yandexRecrawlState, "");
    EXPECT_EQ(b.baiduAnswer, "not of the site, Baidu says");

    // Another port and another scheme are other sites.
    ASSERT_EQ(store::pageStates(db, "https://example.com:8443").size(), 1u);
    ASSERT_EQ(store::pageStates(db, "http://example.com").size(), 1u);
    EXPECT_TRUE(store::pageStates(db, "ftp://example.com").empty());
}

// When IndexNow last took a page against its sitemap date, and when Bing's
// own submission took it: what "changed since sent" and "never crawled by
// Bing" are read from.
TEST(PageState, SitemapDatesAgainstWhatTheEnginesTook)
{
    TempFolder folder;
    store::Database db(folder / "orlavo.db");
    const std::vector<std::string> pages = {"https://example.com/same", "https://example.com/changed",
                                            "https://example.com/never-sent", "https://example.com/undated",
                                            "mailto:x@example.com"};
    recordSend(db, test::sampleSend(300, indexnow::AnswerClass::Received, 200, {pages[0], pages[1]}),
               {pages[0], pages[1]});
    // A refused send takes nothing: the time a page was taken stays the last 2xx.
    recordSend(db, test::sampleSend(900, indexnow::AnswerClass::TooManyRequests, 429, {pages[1]}), {pages[1]});
    store::recordSitemapDates(db, pages, {200, 500, 100, std::nullopt, 100}, 1000);
    // A list of another length than the addresses' is passed over whole.
    store::recordSitemapDates(db, pages, {999}, 1000);

    engines::EngineSend bing;
    bing.engine = engines::Engine::Bing;
    bing.siteAddress = "https://example.com/";
    bing.time = google::Seconds(seconds(800));
    bing.status = 200;
    bing.answer = "accepted";
    bing.addresses = {{pages[0], true, ""}, {pages[1], false, "not of the site"}};
    engines::recordEngineSend(db, bing);

    const std::vector<store::PageState> states = store::pageStates(db, "https://example.com/");
    ASSERT_EQ(states.size(), 3u); // the undated page is not made
    const auto of = [&](const std::string& a) {
        return *std::find_if(states.begin(), states.end(), [&](const store::PageState& p) { return p.address == a; });
    };
    EXPECT_EQ(of(pages[0]).sitemapDate, 200);
    EXPECT_EQ(of(pages[0]).receivedAt, 300);
    EXPECT_FALSE(store::changedSinceTaken(of(pages[0])));
    EXPECT_EQ(of(pages[0]).bingTakenAt, 800);
    EXPECT_EQ(of(pages[1]).receivedAt, 300);
    EXPECT_TRUE(store::changedSinceTaken(of(pages[1])));
    EXPECT_FALSE(of(pages[1]).bingTakenAt);
    EXPECT_FALSE(of(pages[2]).receivedAt);
    EXPECT_FALSE(store::changedSinceTaken(of(pages[2]))); // never taken: not announced, not changed
}
