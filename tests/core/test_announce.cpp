// What an announcement takes, what it keeps of each run, and the schedule's
// unit files and crontab line.

#include "core/announce/quota_days.h"
#include "core/announce/run_records.h"
#include "core/engines/engine_store.h"
#include "core/google/pacific_day.h"
#include "core/google/quota_ledger.h"
#include "core/announce/schedule_units.h"
#include "core/announce/selection.h"
#include "core/indexnow/ledger.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"

#include <gtest/gtest.h>

using namespace orlavo::announce;
using orlavo::indexnow::Seconds;

namespace {

// Builds a Seconds time point from a count of seconds since the epoch, for the accepted, dated and
// current times below.
Seconds at(std::int64_t s)
{
    return Seconds(std::chrono::seconds(s));
}

} // namespace

TEST(AnnounceSelection, TakesTheNewTheChangedAndTheNeverChecked)
{
    // accepted is when the page was taken, dated is the sitemap's date for it, and checked says
    // whether a site check exists.
    struct Case
    {
        std::optional<Seconds> accepted, dated;
        bool checked;
        Due due;
    };
    // In both cases with nothing accepted, the page is New whatever its date or check. Once
    // accepted, only a date strictly later than the acceptance makes it Changed. An unchecked page
    // that has not changed is NeverChecked.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, Due::New},
        {std::nullopt, at(50), true, Due::New},
        {at(100), at(101), true, Due::Changed},
        {at(100), at(100), true, Due::No},       // dated the moment it was taken: unchanged
        {at(100), at(99), false, Due::NeverChecked},
        {at(100), std::nullopt, true, Due::No},  // no date: nothing says it changed
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueReason(c.accepted, c.dated, c.checked), c.due) << dueText(c.due);
}

TEST(AnnounceSelection, ReadsTheSitemapsPagesFromTheDatabase)
{
    orlavo::store::Database db(orlavo::store::Database::InMemory{"test.db"});
    // Taken as the sitemap wrote it (IndexNow's receipts are kept by the address as given).
    const std::vector<std::string> taken = {"https://e.com/a", "https://e.com/b", "HTTPS://E.com:443/c#top",
                                            "https://e.com/d"};
    // One received IndexNow send covering the four taken addresses at time 1000, with digests made
    // from each address exactly as written.
    orlavo::indexnow::LedgerRecord send;
    send.time = at(1000);
    send.endpoint = "https://api.example/indexnow";
    send.host = "e.com";
    send.urlCount = taken.size();
    send.status = 200;
    send.answerClass = orlavo::indexnow::AnswerClass::Received;
    for (const std::string& u : taken)
        send.urlDigests.push_back(orlavo::indexnow::urlDigest(u));
    orlavo::indexnow::recordSend(db, send, taken);
    // Ready checks of a, c and new, each stamped 900, saved to the same database.
    orlavo::site_check::CheckStore checks;
    for (const char* u : {"https://e.com/a", "https://e.com/c", "https://e.com/new"}) {
        orlavo::site_check::PageVerdict v;
        v.address = u;
        v.readiness = orlavo::site_check::Readiness::Ready;
        checks.put(v, 900);
    }
    checks.save(db);

    // Written in another form than the database keeps pages in, a page still has its check.
    const std::vector<std::string> urls = {"https://e.com/a", "HTTPS://E.com:443/c#top", "https://e.com/b",
                                           "https://e.com/d", "https://e.com/new", "https://e.com/other"};
    const std::vector<std::optional<Seconds>> dates = {at(999), std::nullopt, std::nullopt, at(1001), at(5), {}};
    // With now 1000 and a maximum age of 3600: a is dated 999, which is not after its acceptance
    // at 1000, so No. c has no date, so No, even though it is spelled differently. b has no check,
    // so NeverChecked. d is dated 1001, so Changed. new was never taken, so New despite its check.
    EXPECT_EQ(dueOfPages(db, urls, dates, 1000, 3600),
              (std::vector<Due>{Due::No, Due::No, Due::NeverChecked, Due::Changed, Due::New, Due::New}));
    // Without any dates, d can no longer count as changed, and since it has no check it falls to
    // NeverChecked.
    EXPECT_EQ(dueOfPages(db, urls, {}, 1000, 3600),
              (std::vector<Due>{Due::No, Due::No, Due::NeverChecked, Due::NeverChecked, Due::New, Due::New}));

    // Never taken and found not ready: left alone while that check stands,
    // taken again once it is too old or the sitemap dates the page later.
    for (const auto& [u, r] : {std::pair{"https://e.com/shut", orlavo::site_check::Readiness::NotReady},
                               std::pair{"https://e.com/unsure", orlavo::site_check::Readiness::Unknown}}) {
        orlavo::site_check::PageVerdict v;
        v.address = u;
        v.readiness = r;
        checks.put(v, 900);
    }
    checks.save(db);
    const std::vector<std::string> shut = {"https://e.com/shut", "HTTPS://e.com/shut", "https://e.com/unsure"};
    // The check at 900 is 100 seconds old, under 3600, so the NotReady page is kept aside under
    // both spellings. A check of Unknown readiness does not hold a page back.
    EXPECT_EQ(dueOfPages(db, shut, {}, 1000, 3600),
              (std::vector<Due>{Due::KeptNotReady, Due::KeptNotReady, Due::New}));
    // A date equal to the check time keeps the page aside. A date one second after the check makes
    // it New again.
    EXPECT_EQ(dueOfPages(db, shut, {at(900), at(901), at(900)}, 1000, 3600),
              (std::vector<Due>{Due::KeptNotReady, Due::New, Due::New}));
    // At 4501 the checks are 3601 seconds old, beyond the 3600 allowed, so none of them stands.
    EXPECT_EQ(dueOfPages(db, shut, {}, 900 + 3601, 3600), (std::vector<Due>{Due::New, Due::New, Due::New}));
    EXPECT_EQ(dueOfPages(db, shut, {}, 1000, 0), (std::vector<Due>{Due::New, Due::New, Due::New}))
        << "--max-age 0: every check is made afresh";
}

TEST(AnnounceRuns, KeptPerProjectNewestFirstAndQuotaDaysCounted)
{
    orlavo::store::Database db(orlavo::store::Database::InMemory{"test.db"});
    constexpr std::int64_t Day = 86400;
    // Records one finished run. startRun gives the id, and endRun stores the end five seconds
    // later. A quota-spending run gets status 75 and two lines for the user.
    const auto run = [&](std::string project, std::int64_t start, bool quota, bool dry = false) {
        AnnounceRun r;
        r.id = startRun(db, project, start, dry);
        r.endedAt = start + 5;
        r.status = quota ? 75 : 0;
        r.summary = "summary of " + std::to_string(start);
        r.quotaSpent = quota;
        if (quota)
            r.needsUser = {"first line", "second line"};
        endRun(db, r);
    };
    run("/a.orl", 10 * Day, false);
    run("/a.orl", 11 * Day, true);
    run("/b.orl", 11 * Day + 1, false);
    run("/a.orl", 12 * Day, true);
    run("/a.orl", 12 * Day + 60, true, true); // a dry run says nothing of the quota
    run("/a.orl", 13 * Day, true);
    // Started last and never ended, so it comes first in the newest-first list with no end time.
    startRun(db, "/a.orl", 13 * Day + 10, false); // cut short: never ended

    // The six /a.orl runs, newest first: the unended one, the run at day 13, the dry run, then the
    // others. The /b.orl run is not among them.
    const auto runs = lastRuns(db, "/a.orl", 10);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_FALSE(runs[0].endedAt);
    EXPECT_EQ(runs[1].summary, "summary of " + std::to_string(13 * Day));
    EXPECT_EQ(runs[1].needsUser, (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(runs[1].status, 75);
    // 13 × 86400 seconds is midnight at the start of the epoch's fourteenth day, which the heading
    // prints as a UTC time with the exit status.
    EXPECT_EQ(runHeading(runs[1]), "1970-01-14T00:00:00Z, exit status 75");
    EXPECT_EQ(runHeading(runs[0]), "1970-01-14T00:00:10Z, never ended");
    // runs[2] is the dry run at 12 days plus 60 seconds, marked as a dry run in its heading.
    EXPECT_EQ(runHeading(runs[2]), "1970-01-13T00:01:00Z (dry run), exit status 75");
    EXPECT_EQ(lastRuns(db, "/b.orl", 10).size(), 1u);
}

TEST(AnnounceQuota, DaysInARowReadFromEachEnginesDays)
{
    using orlavo::engines::Engine;
    orlavo::store::Database db(orlavo::store::Database::InMemory{"test.db"});
    const std::string site = "https://e.com/";
    // Day 100 plus one hour; daysBack steps back in whole 24-hour units from that moment.
    const Seconds now = at(100 * 86400 + 3600);
    const auto daysBack = [&](int n) { return now - std::chrono::hours(24 * n); };
    EXPECT_EQ(engineQuotaSpentDays(db, Engine::Bing, site, now), 0);
    // Spent today and the two days before (told by the engine, or counted to its quota); then a day with some left.
    orlavo::engines::recordQuota(db, Engine::Bing, site, now, std::nullopt, 0);
    orlavo::engines::recordQuota(db, Engine::Bing, site, daysBack(1), 10, 0);
    orlavo::engines::recordQuota(db, Engine::Bing, site, daysBack(2), std::nullopt, 0);
    orlavo::engines::recordQuota(db, Engine::Bing, site, daysBack(3), 10, 4);
    orlavo::engines::recordQuota(db, Engine::Bing, site, daysBack(4), std::nullopt, 0);
    EXPECT_EQ(engineQuotaSpentDays(db, Engine::Bing, site, now), 3);
    EXPECT_EQ(engineQuotaSpentDays(db, Engine::Bing, "https://other.com/", now), 0);
    EXPECT_EQ(engineQuotaSpentDays(db, Engine::Yandex, site, now), 0);
    // Counting from day 3, which still had some left, gives a row of 0.
    EXPECT_EQ(engineQuotaSpentDays(db, Engine::Bing, site, daysBack(3)), 0) << "a day with some left ends the row";

    // Google: the property's inspections reached the day's quota (Pacific days), today and yesterday.
    const std::string property = "sc-domain:e.com";
    // Fills the daily number of inspections on today's and yesterday's Pacific days, one second
    // apart from each day's start.
    for (int back : {0, 1})
        for (std::size_t i = 0; i < orlavo::google::InspectionsPerDay; ++i)
            orlavo::google::recordInspection(db, property, "https://e.com/a",
                                             orlavo::google::pacificDayStart(daysBack(back)) + std::chrono::seconds(i));
    EXPECT_EQ(googleQuotaSpentDays(db, property, now), 2);
    // A single inspection two days back falls short of that day's quota, so the row stays at 2.
    orlavo::google::recordInspection(db, property, "https://e.com/a", orlavo::google::pacificDayStart(daysBack(2)));
    EXPECT_EQ(googleQuotaSpentDays(db, property, now), 2) << "one inspection does not spend a day";
    EXPECT_EQ(googleQuotaSpentDays(db, "sc-domain:other.com", now), 0);
}

TEST(AnnounceSchedule, ReadsWhatTheUserTypes)
{
    // parseSchedule takes a kind and an optional HH:MM time; an empty result means the input was
    // rejected.
    EXPECT_EQ(parseSchedule("daily", "06:30")->hour, 6);
    EXPECT_EQ(scheduleWords(*parseSchedule("daily", "23:59")), "daily at 23:59");
    EXPECT_EQ(scheduleWords(*parseSchedule("hourly")), "hourly");
    EXPECT_EQ(scheduleWords(*parseSchedule("off")), "off");
    // Rejected inputs: hour 24, a one-digit hour, minute 60, daily with no time, hourly with a
    // time, an unknown kind, and a non-digit in the time.
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"daily", "24:00"}, {"daily", "6:30"}, {"daily", "06:60"}, {"daily", ""}, {"hourly", "05:00"},
             {"weekly", ""}, {"daily", "0a:00"}})
        EXPECT_FALSE(parseSchedule(a, b)) << a << " " << b;
}

TEST(AnnounceSchedule, UnitsQuoteThePathAsSystemdReadsIt)
{
    // Inside systemd double quotes, '"' and '\' get a backslash, '%' is doubled and '$' is
    // doubled. The single quote and the blank stay as they are.
    EXPECT_EQ(systemdQuoted(R"(/home/a b/"q" it's\50%$HOME)"), R"("/home/a b/\"q\" it's\\50%%$$HOME")");
    // Tab and DEL become \x escapes with two lower-case hex digits.
    EXPECT_EQ(systemdQuoted("a\tb\x7f"), "\"a\\x09b\\x7f\"");

    const std::string project = "/home/me/My Sites/\"best\" 100%.orl";
    // Description doubles only the '%' of the path, while ExecStart quotes both the program and
    // the path. Exit status 75 is declared a success, so a try-later run does not fail the unit.
    EXPECT_EQ(serviceUnit("/usr/bin/orlavo-cli", project),
              "# Written by Orlavo 2000; its schedule control changes or removes it.\n"
              "[Unit]\n"
              "Description=Orlavo 2000: announce /home/me/My Sites/\"best\" 100%%.orl\n"
              "\n"
              "[Service]\n"
              "Type=oneshot\n"
              "# 75: try later (an engine asked to wait, a quota is used up); not a failure\n"
              "SuccessExitStatus=75\n"
              "ExecStart=\"/usr/bin/orlavo-cli\" announce --unattended \"/home/me/My Sites/\\\"best\\\" 100%%.orl\"\n");
    // Daily at 06:05 becomes a calendar line for every day at 06:05:00.
    const std::string timer = timerUnit(*parseSchedule("daily", "06:05"), project);
    EXPECT_EQ(timer,
              "# Written by Orlavo 2000; its schedule control changes or removes it.\n"
              "[Unit]\n"
              "Description=Orlavo 2000: announce /home/me/My Sites/\"best\" 100%%.orl, daily at 06:05\n"
              "\n"
              "[Timer]\n"
              "OnCalendar=*-*-* 06:05:00\n"
              "Persistent=true\n"
              "\n"
              "[Install]\n"
              "WantedBy=timers.target\n");
    EXPECT_EQ(scheduleWords(*scheduleOfTimer(timer)), "daily at 06:05");
    // A project path holding a newline and its own OnCalendar line must not be read back as the
    // schedule; the result stays hourly.
    EXPECT_EQ(scheduleWords(*scheduleOfTimer(timerUnit(*parseSchedule("hourly"), "/p\nOnCalendar=x"))), "hourly");
    // A calendar value that parseSchedule cannot produce yields no schedule.
    EXPECT_FALSE(scheduleOfTimer("[Timer]\nOnCalendar=weekly\n"));

    // The base name is the fixed prefix followed by 16 characters taken from the project id.
    EXPECT_EQ(unitBaseName(projectId("/a.orl")).size(), std::string("orlavo2000-announce-").size() + 16);
    EXPECT_NE(projectId("/a.orl"), projectId("/b.orl"));
}

TEST(AnnounceSchedule, CrontabLineQuotesForTheShellAndCron)
{
    // For the shell, each argument is single-quoted, and an inner ' becomes '\''. For cron, '%' is
    // escaped as \%, since cron treats a bare '%' specially. The time 06:05 puts minute 5 before
    // hour 6.
    EXPECT_EQ(crontabLine(*parseSchedule("daily", "06:05"), "/usr/bin/orlavo-cli", "/home/me/it's 100%.orl"),
              "5 6 * * * '/usr/bin/orlavo-cli' announce --unattended '/home/me/it'\\''s 100\\%.orl'");
    EXPECT_EQ(crontabLine(*parseSchedule("hourly"), "/c", "/p.orl"), "0 * * * * '/c' announce --unattended '/p.orl'");
}
