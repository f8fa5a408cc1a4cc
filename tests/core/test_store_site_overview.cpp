// What the overview reads of a site beside its pages: the robots.txt last
// read, IndexNow's last request, the hold-back and an endpoint's wait; and
// where a "needs you" line sends the user.
#include "core/indexnow/ledger.h"
#include "core/store/database.h"
#include "core/store/site_overview.h"
#include "sample_send.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace orlavo;

// Findings are kept under the site an address belongs to, not under the address as written; this
// test checks that lookup, replacement and the cap on sitemaps kept.
TEST(SiteOverview, RobotsFindingsAreKeptPerSiteAndReplaced)
{
    TempFolder folder;
    store::Database db(folder / "orlavo.db");
    // On an empty database the optional robots part is empty rather than a default record.
    EXPECT_FALSE(store::siteOverview(db, "https://example.com/", 1000).robots);

    // The fields run checked-at time, state, a detail text, the sitemaps named, then the sitemap
    // check; the detail text is not read back below.
    store::RobotsFindings first{100, "read", "answers 200", {"https://example.com/a.xml", "https://example.com/b.xml"},
                                "reachable (answers 200)"};
    store::keepRobotsFindings(db, "https://example.com/", first);
    store::keepRobotsFindings(db, "https://other.example/", {100, "unreachable", "no answer", {}, ""});
    // A string that is no address is handed in as well; nothing below reads it back, so the test
    // only needs the call not to throw or disturb the other sites.
    store::keepRobotsFindings(db, "not an address", {100, "read", "", {}, ""});

    const auto kept = store::siteOverview(db, "https://EXAMPLE.com:443/page", 1000).robots;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->checkedAt, 100);
    EXPECT_EQ(kept->state, "read");
    EXPECT_EQ(kept->sitemaps, first.sitemaps);
    EXPECT_EQ(kept->sitemapCheck, "reachable (answers 200)");

    // A later check replaces it; a robots.txt naming thousands of sitemaps keeps a bounded few.
    store::RobotsFindings later{200, "missing", "answers 404", {}, ""};
    // Five thousand sitemaps is more than MaxKeptSitemaps, so the replacement is cut to exactly
    // that many.
    for (int i = 0; i < 5000; ++i)
        later.sitemaps.push_back("https://example.com/s" + std::to_string(i) + ".xml");
    store::keepRobotsFindings(db, "https://example.com/", later);
    const auto replaced = store::siteOverview(db, "https://example.com/", 1000).robots;
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->state, "missing");
    EXPECT_EQ(replaced->sitemaps.size(), store::MaxKeptSitemaps);
    EXPECT_EQ(store::siteOverview(db, "https://other.example/", 1000).robots->state, "unreachable");
    // Another scheme is another site, so nothing is found under http.
    EXPECT_FALSE(store::siteOverview(db, "http://example.com/", 1000).robots); // another site
}

// The standing is read at a given time: the last request and its answer do not depend on that
// time, but the hold-back counts and the wait do.
TEST(SiteOverview, IndexNowLastSendHoldBackAndWait)
{
    TempFolder folder;
    store::Database db(folder / "orlavo.db");
    const auto standing = [&](std::int64_t now) { return store::siteOverview(db, "https://example.com/", now).indexNow; };
    EXPECT_FALSE(standing(1000).lastSentAt);
    EXPECT_EQ(standing(1000).heldBack, 0);

    recordSend(db, test::sampleSend(1000, indexnow::AnswerClass::Received, 200, {"https://example.com/a", "https://example.com/b"}),
               {"https://example.com/a", "https://example.com/b"});
    recordSend(db, test::sampleSend(1100, indexnow::AnswerClass::Received, 200, {"https://example.com/c"}),
               {"https://example.com/c"});
    // The retry time of a refused request becomes the site's wait, named with the endpoint that
    // refused.
    auto refused = test::sampleSend(1200, indexnow::AnswerClass::TooManyRequests, 429, {"https://example.com/d"});
    refused.retryAt = indexnow::Seconds(std::chrono::seconds(5000));
    recordSend(db, refused, {"https://example.com/d"});
    // Another site's later send is not this site's last.
    recordSend(db, test::sampleSend(1300, indexnow::AnswerClass::Received, 200, {"https://other.example/x"}),
               {"https://other.example/x"});

    // The last request is the refused one at 1200 with one address; d was refused, so only a, b
    // and c count as taken.
    const store::IndexNowStanding at1500 = standing(1500);
    ASSERT_TRUE(at1500.lastSentAt);
    EXPECT_EQ(*at1500.lastSentAt, 1200);
    EXPECT_EQ(at1500.lastStatus, 429);
    EXPECT_EQ(at1500.lastAnswer, "too-many-requests");
    EXPECT_EQ(at1500.lastCount, 1);
    // a, b and c were taken within ten minutes: held back until the last of them may go.
    EXPECT_EQ(at1500.heldBack, 3);
    // Each taken page is held for 600 seconds: a and b until 1600, c until 1700, and the latest of
    // them is reported.
    EXPECT_EQ(at1500.heldBackUntil, 1100 + 600);
    EXPECT_EQ(at1500.waitUntil, 5000);
    EXPECT_EQ(at1500.waitingEndpoint, "https://api.indexnow.org/indexnow");

    // Later: a and b may go again, c not yet.
    const store::IndexNowStanding at1650 = standing(1650);
    // At 1650 a and b are past 1600 and only c, held until 1700, remains.
    EXPECT_EQ(at1650.heldBack, 1);
    EXPECT_EQ(at1650.heldBackUntil, 1700);
    // Past every time: nothing held, no wait.
    const store::IndexNowStanding at6000 = standing(6000);
    EXPECT_EQ(at6000.heldBack, 0);
    EXPECT_FALSE(at6000.heldBackUntil);
    // By 6000 the retry time of 5000 has passed too, so the wait is empty.
    EXPECT_FALSE(at6000.waitUntil);
}

// Lines opening with an engine's name and a colon, in any letter case, go to that engine under its
// lower-case name; an unknown name, an empty line and the others go to the project or the site as
// the table shows.
TEST(SiteOverview, NeedsYouLinesNameWhatTheyAreAbout)
{
    using Kind = store::NoticeSubject::Kind;
    const struct
    {
        const char* line;
        Kind kind;
        const char* engine;
    } cases[] = {
        {"IndexNow: the key file https://example.com/k.txt answers 404", Kind::Engine, "indexnow"},
        {"Google: sign in again (orlavo-cli google signin)", Kind::Engine, "google"},
        {"bing: the daily quota is used up", Kind::Engine, "bing"},
        {"baidu: the token was refused", Kind::Engine, "baidu"},
        {"The site did not answer: none of 3 pages could be checked.", Kind::Site, ""},
        {"No pages from the sitemap https://example.com/s.xml.", Kind::Site, ""},
        {"The project file /x.orl is gone or cannot be read (x): save the project again", Kind::Project, ""},
        {"A daily quota ran out 3 days in a row: the site has more new pages than it takes.", Kind::Project, ""},
        {"Someone: an engine we do not know", Kind::Project, ""},
        {"", Kind::Project, ""},
    };
    for (const auto& c : cases) {
        // The line is added to each failure message, naming the case that failed.
        SCOPED_TRACE(c.line);
        const store::NoticeSubject s = store::noticeSubject(c.line);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.engine, c.engine);
    }
}
