#include "core/files/file_error.h"
#include "core/google/quota_ledger.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orlavo::google;
using namespace std::chrono;

namespace {

const Seconds Now = sys_days(2026y / 12 / 16) + hours(9);
constexpr const char* Site = "sc-domain:example.com";

} // namespace

TEST(GoogleQuota, DayAndMinuteWindowsPerProperty)
{
    QuotaLedger ledger;
    EXPECT_EQ(ledger.leftToday(Site, Now), 2000u);
    EXPECT_EQ(ledger.nextAllowed(Site, Now), std::nullopt);

    // 600 in the last minute: the next one waits until the oldest of them is a minute old.
    for (int i = 0; i < 600; ++i)
        ledger.add(Site, Now - seconds(50) + seconds(i % 50));
    EXPECT_EQ(ledger.nextAllowed(Site, Now), Now + seconds(10));
    EXPECT_EQ(ledger.nextAllowed("https://other.test/", Now), std::nullopt);
    EXPECT_EQ(ledger.leftToday(Site, Now), 1400u);

    // 2,000 in the last day: the next one waits until the oldest leaves the day.
    QuotaLedger full;
    for (int i = 0; i < 2000; ++i)
        full.add(Site, Now - hours(23) + seconds(i));
    EXPECT_EQ(full.leftToday(Site, Now), 0u);
    EXPECT_EQ(full.nextAllowed(Site, Now), Now + hours(1));
    // Older than a day: counts no more.
    EXPECT_EQ(full.leftToday(Site, Now + hours(1) + seconds(10)), 11u);
    EXPECT_EQ(full.nextAllowed(Site, Now + hours(2)), std::nullopt);
}

TEST(GoogleQuota, LinesRoundTripAndDamageIsRefused)
{
    EXPECT_EQ(formatQuotaLine("sc-domain:a\tb\n", Now), "inspect1\t2026-12-16T09:00:00Z\tsc-domain:a b ");
    const auto parsed = parseQuotaLine(formatQuotaLine(Site, Now));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, Site);
    EXPECT_EQ(parsed->second, Now);
    for (const char* bad : {"", "inspect1", "inspect1\t2026-12-16T09:00:00Z\t", "inspect2\t2026-12-16T09:00:00Z\tx",
                            "inspect1\t2026-12-16\tx", "inspect1\t2026-12-16T09:00:00Z\ta\tb"})
        EXPECT_FALSE(parseQuotaLine(bad)) << bad;
}

TEST(GoogleQuota, PrivateFileAndACutLastLine)
{
    TempFolder folder;
    const auto file = folder / "data" / "inspections.tsv";
    QuotaLedger empty;
    empty.readFile(file); // missing: an empty ledger
    EXPECT_EQ(empty.leftToday(Site, Now), 2000u);

    appendQuotaRecord(file, Site, Now - seconds(5));
    appendQuotaRecord(file, Site, Now - seconds(4));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A write cut short leaves a last line without its end; it is skipped, and the next line stands alone.
    const std::string whole = readBytes(file);
    writeBytes(file, whole + "inspect1\t2026-12-16T08:59:5");
    QuotaLedger cut;
    cut.readFile(file);
    EXPECT_EQ(cut.usedToday(Site, Now), 2u);
    EXPECT_EQ(cut.skippedLines(), 1u);

    ::chmod(file.c_str(), 0644); // left readable by an older copy: made private again
    appendQuotaRecord(file, Site, Now);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QuotaLedger after;
    after.readFile(file);
    EXPECT_EQ(after.usedToday(Site, Now), 3u);
    EXPECT_EQ(after.skippedLines(), 1u);
}

TEST(GoogleQuota, OldLinesAreTrimmedOncePiledUp)
{
    TempFolder folder;
    const auto file = folder / "inspections.tsv";
    const auto write = [&](int oldLines) {
        std::string text;
        for (int i = 0; i < oldLines; ++i)
            text += formatQuotaLine(Site, Now - hours(30) + seconds(i)) + '\n';
        for (int i = 0; i < 3; ++i)
            text += formatQuotaLine(i == 0 ? "https://other.test/" : Site, Now - minutes(i)) + '\n';
        writeBytes(file, text);
        ::chmod(file.c_str(), 0600);
        QuotaLedger ledger;
        ledger.readFile(file);
        trimQuotaLedger(file, ledger, Now);
        QuotaLedger after;
        after.readFile(file);
        EXPECT_EQ(after.usedToday(Site, Now), 2u);
        EXPECT_EQ(after.usedToday("https://other.test/", Now), 1u);
        return after.linesRead();
    };
    EXPECT_EQ(write(9000), 9003u); // not worth a rewrite yet
    EXPECT_EQ(write(12000), 3u);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(GoogleQuota, UnusableFiles)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "dir");
    EXPECT_THROW(appendQuotaRecord(folder / "dir", Site, Now), orlavo::FileError);
    std::filesystem::create_symlink(folder / "elsewhere", folder / "link");
    EXPECT_THROW(appendQuotaRecord(folder / "link", Site, Now), orlavo::FileError);
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
}
