/*
 * Checks the Google inspection quota. QuotaLedger counts inspections per property in two windows,
 * one minute and one Pacific day, and reports how many are left today and when the next may go.
 * The Pacific day helpers give the UTC offset and the day bounds across clock changes, and they
 * are compared with the system zone data. Inspections recorded in the database are loaded back
 * into a ledger for one property, and single quota lines are formatted and parsed.
 */
#include "core/google/pacific_day.h"
#include "core/google/quota_ledger.h"
#include "core/store/database.h"
#include "temp_folder.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace orlavo::google;
using namespace std::chrono;

namespace {

// 01:00 in the morning, Pacific standard time: the Pacific day began an hour ago.
const Seconds Now = sys_days(2026y / 12 / 16) + hours(9);
// Pacific standard midnight falls at 08:00 UTC, so DayStart begins Now's Pacific day and DayStart
// + 24h begins the next.
const Seconds DayStart = sys_days(2026y / 12 / 16) + hours(8);
constexpr const char* Site = "sc-domain:example.com";

// Builds a UTC instant from a civil date and clock time, so each expected value in the tables
// reads directly as UTC.
Seconds utc(year_month_day day, int h, int m = 0, int s = 0)
{
    return sys_days(day) + hours(h) + minutes(m) + seconds(s);
}

} // namespace

TEST(GoogleQuota, DayAndMinuteWindowsPerProperty)
{
    QuotaLedger ledger;
    // A fresh ledger has the whole daily 2,000 and no wait.
    EXPECT_EQ(ledger.leftToday(Site, Now), 2000u);
    EXPECT_EQ(ledger.nextAllowed(Site, Now), std::nullopt);

    // 600 in the last minute: the next one waits until the oldest of them is a minute old.
    for (int i = 0; i < 600; ++i)
        ledger.add(Site, Now - seconds(50) + seconds(i % 50));
    // The 600 adds fall 12 at each second from Now-50s to Now-1s; the oldest turns a minute old at
    // Now+10s.
    EXPECT_EQ(ledger.nextAllowed(Site, Now), Now + seconds(10));
    // Adds for one property never touch another's windows.
    EXPECT_EQ(ledger.nextAllowed("https://other.test/", Now), std::nullopt);
    // The day window counts the same 600: 2000 - 600 = 1400.
    EXPECT_EQ(ledger.leftToday(Site, Now), 1400u);

    // 2,000 since Pacific midnight: the next one waits for the next Pacific midnight.
    QuotaLedger full;
    for (int i = 0; i < 2000; ++i)
        full.add(Site, DayStart + seconds(i));
    EXPECT_EQ(full.leftToday(Site, Now), 0u);
    // With the day spent, the wait runs to the next Pacific midnight rather than to the end of the
    // minute window.
    EXPECT_EQ(full.nextAllowed(Site, Now), DayStart + hours(24));
    EXPECT_EQ(full.leftToday(Site, DayStart + hours(24) - seconds(1)), 0u);
    EXPECT_EQ(full.leftToday(Site, DayStart + hours(24)), 2000u);
    EXPECT_EQ(full.nextAllowed(Site, DayStart + hours(24)), std::nullopt);

    // Yesterday's (Pacific) inspections, even a minute before midnight, leave today's quota whole.
    QuotaLedger yesterday;
    for (int i = 0; i < 2000; ++i)
        yesterday.add(Site, DayStart - minutes(1) - seconds(i % 30));
    // The adds fall between DayStart-89s and DayStart-60s, all before the day began, so none of
    // them count.
    EXPECT_EQ(yesterday.leftToday(Site, DayStart), 2000u);
    // At DayStart+40s the newest add is 100 seconds old, so the minute window is clear as well.
    EXPECT_EQ(yesterday.nextAllowed(Site, DayStart + seconds(40)), std::nullopt);
}

TEST(GoogleQuota, PacificDayAcrossClockChanges)
{
    struct Case
    {
        const char* name;
        Seconds time;
        Seconds dayStart, nextDay;
        hours offset;
    };
    // Winter days start at 08:00 UTC and summer days at 07:00 UTC. The spring change day runs from
    // 08:00 to 07:00 the next day (23 hours) and the autumn one from 07:00 to 08:00 (25 hours).
    // Within that day the offset switches at the local change.
    const Case cases[] = {
        {"winter evening", utc(2026y / 12 / 16, 7, 59, 59), utc(2026y / 12 / 15, 8), utc(2026y / 12 / 16, 8), hours(-8)},
        {"winter midnight", utc(2026y / 12 / 16, 8), utc(2026y / 12 / 16, 8), utc(2026y / 12 / 17, 8), hours(-8)},
        {"summer", utc(2026y / 7 / 4, 6, 59, 59), utc(2026y / 7 / 3, 7), utc(2026y / 7 / 4, 7), hours(-7)},
        {"new year", utc(2027y / 1 / 1, 3), utc(2026y / 12 / 31, 8), utc(2027y / 1 / 1, 8), hours(-8)},
        // Clocks go forward at 2:00 on 8 March 2026: a day of 23 hours.
        {"spring, before", utc(2026y / 3 / 8, 9, 59, 59), utc(2026y / 3 / 8, 8), utc(2026y / 3 / 9, 7), hours(-8)},
        {"spring, after", utc(2026y / 3 / 8, 10), utc(2026y / 3 / 8, 8), utc(2026y / 3 / 9, 7), hours(-7)},
        {"spring, last second", utc(2026y / 3 / 9, 6, 59, 59), utc(2026y / 3 / 8, 8), utc(2026y / 3 / 9, 7), hours(-7)},
        // Clocks go back at 2:00 on 1 November 2026: a day of 25 hours, 1:30 comes twice.
        {"autumn, first 1:30", utc(2026y / 11 / 1, 8, 30), utc(2026y / 11 / 1, 7), utc(2026y / 11 / 2, 8), hours(-7)},
        {"autumn, second 1:30", utc(2026y / 11 / 1, 9, 30), utc(2026y / 11 / 1, 7), utc(2026y / 11 / 2, 8), hours(-8)},
        {"autumn, last second", utc(2026y / 11 / 2, 7, 59, 59), utc(2026y / 11 / 1, 7), utc(2026y / 11 / 2, 8), hours(-8)},
        {"2027 spring", utc(2027y / 3 / 14, 10), utc(2027y / 3 / 14, 8), utc(2027y / 3 / 15, 7), hours(-7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pacificOffset(c.time), c.offset);
        EXPECT_EQ(pacificDayStart(c.time), c.dayStart);
        EXPECT_EQ(nextPacificDayStart(c.time), c.nextDay);
    }

    // 2,000 inspections at the end of the long autumn day still count in its last hour.
    QuotaLedger ledger;
    // Starting at 07:00 UTC, which begins the 25-hour autumn day: 24.5 hours later, at 07:30 UTC,
    // that day has not ended, so the quota stays spent until 08:00.
    for (int i = 0; i < 2000; ++i)
        ledger.add(Site, utc(2026y / 11 / 1, 7) + seconds(i));
    EXPECT_EQ(ledger.leftToday(Site, utc(2026y / 11 / 2, 7, 30)), 0u);
    EXPECT_EQ(ledger.nextAllowed(Site, utc(2026y / 11 / 2, 7, 30)), utc(2026y / 11 / 2, 8));
}

TEST(GoogleQuota, PacificRulesAgreeWithTheSystemZoneData)
{
    // Without the system's zone file the test is skipped rather than failed.
    if (!std::filesystem::exists("/usr/share/zoneinfo/America/Los_Angeles"))
        GTEST_SKIP() << "no zone data on this machine";
    // TZ is saved so that the zone set here does not leak into later tests in the same process.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "America/Los_Angeles", 1);
    ::tzset();
    int mismatches = 0;
    // Every half hour of 2008 to 2037.
    for (Seconds t = utc(2008y / 1 / 1, 0); t < utc(2038y / 1 / 1, 0); t += minutes(30)) {
        const std::time_t c = t.time_since_epoch().count();
        std::tm local{};
        ::localtime_r(&c, &local);
        // tm_gmtoff is seconds east of UTC, negative for Pacific time, so it compares directly
        // with pacificOffset; every mismatch is counted, but only the first four are reported.
        if (seconds(local.tm_gmtoff) != pacificOffset(t) && ++mismatches < 5)
            ADD_FAILURE() << "at " << c << ": system " << local.tm_gmtoff;
    }
    // TZ is restored and tzset rerun before the final check, so a failure still leaves the process
    // zone as it was.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(mismatches, 0);
}

TEST(GoogleQuota, InspectionsCountFromTheDatabaseAndKeepTheirAnswers)
{
    TempFolder folder;
    orlavo::store::Database db(folder / "orlavo.db");
    QuotaLedger none;
    none.load(db, Site, Now);
    EXPECT_EQ(none.leftToday(Site, Now), 2000u);

    // These add one inspection just before Pacific midnight, one for another property, one whose
    // page text is no address and one with an upper-case host; only the last two count for Site
    // today.
    recordInspection(db, Site, "https://example.com/yesterday", DayStart - seconds(1));
    recordInspection(db, "https://other.test/", "https://other.test/", Now - seconds(3));
    recordInspection(db, Site, "not an address", Now - seconds(2));
    const std::int64_t row = recordInspection(db, Site, "https://EXAMPLE.com/a", Now - seconds(1));
    Inspection answer;
    answer.verdict = Verdict::Partial;
    answer.coverageState = "Submitted and indexed";
    answer.lastCrawlTime = "2026-12-15T10:00:00Z";
    answer.googleCanonical = "https://example.com/a";
    recordInspectionResult(db, row, answer);

    QuotaLedger ledger;
    ledger.load(db, Site, Now);
    EXPECT_EQ(ledger.usedToday(Site, Now), 2u);
    EXPECT_EQ(ledger.usedToday("https://other.test/", Now), 0u); // not asked for

    // The stored page address has its host lowered, and the verdict is kept as its lower-case
    // name.
    SQLite::Statement kept(db.sql(), "SELECT p.address, g.verdict, g.coverage, g.last_crawl, g.google_canonical"
                                     " FROM google_inspections g JOIN pages p ON p.id = g.page_id WHERE g.id = ?");
    kept.bind(1, row);
    ASSERT_TRUE(kept.executeStep());
    EXPECT_EQ(kept.getColumn(0).getString(), "https://example.com/a");
    EXPECT_EQ(kept.getColumn(1).getString(), "partial");
    EXPECT_EQ(kept.getColumn(2).getString(), "Submitted and indexed");
    EXPECT_EQ(kept.getColumn(3).getString(), "2026-12-15T10:00:00Z");
    EXPECT_EQ(kept.getColumn(4).getString(), "https://example.com/a");
}

TEST(GoogleQuota, LinesRoundTripAndDamageIsRefused)
{
    // Tab and newline in the property become blanks, so a line keeps exactly three tab-separated
    // fields: tag, UTC time and property.
    EXPECT_EQ(formatQuotaLine("sc-domain:a\tb\n", Now), "inspect1\t2026-12-16T09:00:00Z\tsc-domain:a b ");
    const auto parsed = parseQuotaLine(formatQuotaLine(Site, Now));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, Site);
    EXPECT_EQ(parsed->second, Now);
    // Refused: empty text, a missing field, an empty property, an unknown tag, a date without a
    // time, and a fourth field.
    for (const char* bad : {"", "inspect1", "inspect1\t2026-12-16T09:00:00Z\t", "inspect2\t2026-12-16T09:00:00Z\tx",
                            "inspect1\t2026-12-16\tx", "inspect1\t2026-12-16T09:00:00Z\ta\tb"})
        EXPECT_FALSE(parseQuotaLine(bad)) << bad;
}
