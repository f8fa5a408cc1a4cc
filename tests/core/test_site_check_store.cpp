/*
 * Tests the site-check records from three sides: CheckStore keeping verdicts in the database, the
 * summary lines describeSite builds, and the CSV export of checked pages. A CheckStore is filled
 * with put, written with save and read back with load, which can be limited to a list of
 * addresses. Addresses are compared in a normalized form, so scheme and host case and an explicit
 * default port do not matter. Timing is tested through needsCheck, and the text that holds a page
 * back comes from notReadyReason.
 */
#include "core/site_check/check_store.h"
#include "core/site_check/checked_pages_csv.h"
#include "core/site_check/site_summary.h"
#include "core/store/database.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace orlavo::site_check;

// Builds a PageVerdict for the tests; reasons default to none, which is how a Ready page is
// written here.
PageVerdict verdict(const std::string& address, Readiness r, std::vector<std::string> reasons = {})
{
    PageVerdict v;
    v.address = address;
    v.readiness = r;
    v.reasons = std::move(reasons);
    return v;
}

TEST(CheckStore, KeepsVerdictsAcrossRuns)
{
    TempFolder folder;
    orlavo::store::Database db(folder / "orlavo.db");
    CheckStore store = CheckStore::load(db);
    EXPECT_TRUE(store.records().empty());

    store.put(verdict("https://e.com/a", Readiness::Ready), 1000);
    store.put(verdict("https://e.com/b", Readiness::NotReady,
                      {"blocked for * by robots.txt line 2: Disallow: /b, \"quoted\"", "line\nbreak"}),
              1000);
    store.put(verdict("https://e.com/c", Readiness::Unknown, {"no answer within 20 s"}), 1000);
    // This input is not a web address, so it is not kept: after reloading, only the three real
    // pages of the four puts remain.
    store.put(verdict("not an address", Readiness::Unknown, {"not a web address"}), 1000);
    store.save(db);

    CheckStore again = CheckStore::load(db);
    ASSERT_EQ(again.records().size(), 3u);
    const StoredCheck* b = again.find("HTTPS://E.COM:443/b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->readiness, Readiness::NotReady);
    EXPECT_EQ(b->reasons, (std::vector<std::string>{"blocked for * by robots.txt line 2: Disallow: /b, \"quoted\"",
                                                    "line break"}));
    EXPECT_EQ(b->checkedAt, 1000);

    // A re-check adds only what changed; the latest check of each page is what comes back,
    // and --max-age reads its age from there.
    again.put(verdict("https://e.com/b", Readiness::Ready), 5000);
    again.save(db);
    again.save(db); // nothing new: nothing added twice
    // The table holds 4 rows: the three first checks plus the one re-check of b, despite the
    // second save.
    EXPECT_EQ(db.sql().execAndGet("SELECT count(*) FROM site_checks").getInt(), 4);
    const CheckStore third = CheckStore::load(db);
    ASSERT_EQ(third.records().size(), 3u);
    EXPECT_EQ(third.find("https://e.com/b")->readiness, Readiness::Ready);
    EXPECT_TRUE(third.find("https://e.com/b")->reasons.empty());
    // The latest check of b is Ready, so nothing holds it back.
    EXPECT_EQ(third.notReadyReason("https://e.com/b", ""), "");
    const std::int64_t hour = 3600;
    // Age is inclusive: b checked at 5000 is fresh at 8600, and a checked at 1000 is fresh at 4600
    // but stale at 4601. An Unknown record is checked again even at the same second.
    EXPECT_FALSE(third.needsCheck("https://e.com/b", 5000 + hour, hour));
    EXPECT_TRUE(third.needsCheck("https://e.com/a", 1000 + hour + 1, hour));
    EXPECT_FALSE(third.needsCheck("https://e.com/a", 1000 + hour, hour));
    EXPECT_TRUE(third.needsCheck("https://e.com/c", 1000, hour)) << "could not check: checked again";

    // Only the pages asked for, each by its latest check, in whatever form it is written.
    const CheckStore some = CheckStore::load(db, {"HTTPS://E.COM:443/b", "https://e.com/c", "https://e.com/new",
                                                  "not an address", "https://e.com/b"});
    // The two spellings of b collapse into one record; the unchecked page and the non-address give
    // nothing; a was not asked for, so it is absent.
    ASSERT_EQ(some.records().size(), 2u);
    EXPECT_EQ(some.find("https://e.com/b")->readiness, Readiness::Ready);
    EXPECT_EQ(some.find("https://e.com/b")->checkedAt, 5000);
    EXPECT_EQ(some.find("https://e.com/c")->reasons, std::vector<std::string>{"no answer within 20 s"});
    EXPECT_EQ(some.find("https://e.com/a"), nullptr);
}

TEST(CheckStore, ReCheckOnlyWhatIsUnknownOrOld)
{
    // A store built in memory, not loaded, follows the same rules.
    CheckStore store;
    store.put(verdict("https://e.com/a", Readiness::Ready), 1000);
    store.put(verdict("https://e.com/b", Readiness::NotReady), 1000);
    store.put(verdict("https://e.com/c", Readiness::Unknown), 1000);
    const std::int64_t day = 86400;
    EXPECT_FALSE(store.needsCheck("https://e.com/a", 1000 + day, day));
    EXPECT_TRUE(store.needsCheck("https://e.com/a", 1001 + day, day));
    // NotReady is settled like Ready: within the age it is not checked again.
    EXPECT_FALSE(store.needsCheck("https://e.com/b", 1000, day));
    EXPECT_TRUE(store.needsCheck("https://e.com/c", 1000, day));
    EXPECT_TRUE(store.needsCheck("https://e.com/new", 1000, day));
    // A current time (999) earlier than checkedAt (1000) counts as needing a check.
    EXPECT_TRUE(store.needsCheck("https://e.com/a", 999, day)) << "a record from the future is not trusted";

    store.put(verdict("https://e.com/a", Readiness::NotReady, {"answers 404"}), 2000);
    // The put for a replaces its record rather than adding one, so there are still 3.
    ASSERT_EQ(store.records().size(), 3u);
    // Announcements leave out what a check found not ready, and only that.
    EXPECT_EQ(store.notReadyReason("https://E.com/a", "tick the box"),
              "not ready by the site check of 1970-01-01T00:33:20Z: answers 404 (tick the box)");
    // Unknown and unchecked pages give an empty reason, so only NotReady holds a page back.
    EXPECT_EQ(store.notReadyReason("https://e.com/c", "x"), "");
    EXPECT_EQ(store.notReadyReason("https://e.com/unchecked", "x"), "");
    EXPECT_EQ(store.find("https://e.com/a")->readiness, Readiness::NotReady);

    // Later verdicts replace earlier ones, either way.
    store.put(verdict("https://e.com/a", Readiness::Ready), 3000);
    store.put(verdict("https://e.com/c", Readiness::Ready), 3000);
    EXPECT_EQ(store.notReadyReason("https://e.com/a", ""), "");
    EXPECT_NE(store.notReadyReason("https://e.com/b", ""), "");
    store.put(verdict("https://e.com/b", Readiness::Ready), 3000);
    EXPECT_EQ(store.notReadyReason("https://e.com/b", ""), "");
    // 4000 s gives 01:06:40 UTC; with an empty hint, no parentheses are added.
    store.put(verdict("https://e.com/c", Readiness::NotReady, {"noindex"}), 4000);
    EXPECT_EQ(store.notReadyReason("https://e.com/c", ""),
              "not ready by the site check of 1970-01-01T01:06:40Z: noindex");
}

TEST(CheckStore, LinesOfTheEarlierFileAreReadOrRefused)
{
    // A line of the older CSV holds seconds, address, readiness word, then one field per reason; a
    // quoted field may hold a comma.
    const auto parsed = parseCheckLine("3000,https://e.com/a,not ready,answers 410,\"a, b\"");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->checkedAt, 3000);
    EXPECT_EQ(parsed->address, "https://e.com/a");
    EXPECT_EQ(parsed->readiness, Readiness::NotReady);
    EXPECT_EQ(parsed->reasons, (std::vector<std::string>{"answers 410", "a, b"}));
    // Refused in turn: no commas, a time that is not a number, an unknown readiness word, an
    // unclosed quote, an empty address and an empty line.
    for (const char* bad : {"garbage", "x,https://e.com/b,ready", "1000,https://e.com/c,maybe",
                            "1000,\"https://e.com/d,ready", "1000,,ready", ""})
        EXPECT_FALSE(parseCheckLine(bad)) << bad;
}

} // namespace

namespace {

using namespace orlavo::site_check;

TEST(SiteSummary, DescribesRobotsSitemapAndPages)
{
    SiteSummary s = summaryOf("https://e.com", robotsFromAnswer(200, "Sitemap: https://e.com/s.xml\nbogus\n"));
    s.sitemapCheck = sitemapCheckText(404, "");
    // Two ready, one not ready and one unknown make up the "4 pages" line.
    for (const Readiness r : {Readiness::Ready, Readiness::Ready, Readiness::NotReady, Readiness::Unknown})
        s.count(r);
    EXPECT_EQ(describeSite(s), (std::vector<std::string>{
                                   "robots.txt answers 200",
                                   "robots.txt names 1 sitemap: https://e.com/s.xml, not reachable: answers 404",
                                   "robots.txt line 2: no ':' after the field name, passed over",
                                   "4 pages: 2 ready, 1 not ready, 1 could not check",
                               }));

    SiteSummary none = summaryOf("https://e.com", robotsFromAnswer(200, "User-agent: *\nDisallow:\n"));
    none.count(Readiness::Ready);
    // Without a Sitemap line, the second line gives advice instead; a single page is counted as "1
    // page".
    EXPECT_EQ(describeSite(none)[1], "robots.txt names no sitemap: a Sitemap: line is how crawlers find one");
    EXPECT_EQ(describeSite(none)[2], "1 page: 1 ready, 0 not ready, 0 could not check");
    EXPECT_EQ(sitemapCheckText(200, ""), "reachable (answers 200)");
    // Status 0 means no answer arrived, so the error text replaces the status.
    EXPECT_EQ(sitemapCheckText(0, "connection refused"), "not reachable: connection refused");
}

} // namespace

namespace {

// Export: a header, then one CRLF row per page. A field with a comma or quote is quoted and its
// quotes doubled, reasons are joined by "; ", and a field starting with = or - gets a leading
// apostrophe so a spreadsheet does not read it as a formula.
TEST(CheckedPagesCsv, OneRowPerPageWithFormulasDefused)
{
    using namespace orlavo::site_check;
    // checkedAt 0, 86400 and 60 become midnight, the next midnight and 00:01:00 UTC.
    const std::vector<StoredCheck> pages = {
        {0, "https://e.com/a", Readiness::Ready, {}},
        {86400, "https://e.com/b,c", Readiness::NotReady, {"canonical is https://e.com/\"x\"", "answers 404"}},
        {60, "=HYPERLINK(\"x\")", Readiness::Unknown, {"-1"}},
    };
    EXPECT_EQ(checkedPagesCsv(pages),
              "Address,Verdict,Reasons,Checked (UTC)\r\n"
              "https://e.com/a,ready,,1970-01-01T00:00:00Z\r\n"
              "\"https://e.com/b,c\",not ready,\"canonical is https://e.com/\"\"x\"\"; answers 404\",1970-01-02T00:00:00Z\r\n"
              "\"'=HYPERLINK(\"\"x\"\")\",could not check,'-1,1970-01-01T00:01:00Z\r\n");
}

} // namespace
