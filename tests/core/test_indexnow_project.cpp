#include "core/project/project_file.h"
#include "sample_file.h"
#include "sample_profile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace orlavo;
using orlavo::fixtures::SampleFile;
using orlavo::fixtures::sampleProfile;

namespace {

Profile readBack(const std::filesystem::path& file)
{
    Profile p;
    EngineTable engines;
    readProjectFile(file, p, engines);
    return p;
}

} // namespace

TEST(IndexNowProjectFile, FilesWithoutTheSectionStayAsTheyWere)
{
    TempFolder folder;
    // The sample predates IndexNow: it reads with empty choices and is
    // written back byte for byte.
    EXPECT_TRUE(readBack(SampleFile).indexNow.empty());
    writeBytes(folder / "p.orl", readBytes(SampleFile));
    writeProjectFile(folder / "p.orl", readBack(SampleFile));
    EXPECT_EQ(readBytes(folder / "p.orl"), readBytes(SampleFile));
}

TEST(IndexNowProjectFile, SectionRoundTripsAfterTheOthersAndEmptiesInPlace)
{
    TempFolder folder;
    const auto file = folder / "p.orl";
    Profile p = sampleProfile();
    p.indexNow = {"abcdefgh12345678", "https://example.com/k/abcdefgh12345678.txt",
                  "https://www.bing.com/indexnow", "https://example.com/sitemap.xml"};
    writeProjectFile(file, p);
    const std::string text = readBytes(file);
    EXPECT_EQ(text.substr(readBytes(SampleFile).size()),
              "[IndexNow]\r\nKey=abcdefgh12345678\r\nKeyLocation=https://example.com/k/abcdefgh12345678.txt\r\n"
              "Endpoint=https://www.bing.com/indexnow\r\nSitemap=https://example.com/sitemap.xml\r\n");
    EXPECT_EQ(text.substr(0, readBytes(SampleFile).size()), readBytes(SampleFile));
    EXPECT_EQ(readBack(file).indexNow, p.indexNow);

    p.indexNow = {};
    writeProjectFile(file, p);
    EXPECT_NE(readBytes(file).find("[IndexNow]\r\nKey=\r\nKeyLocation=\r\n"), std::string::npos);
    EXPECT_TRUE(readBack(file).indexNow.empty());
}

TEST(IndexNowProjectFile, FreshProfileClearsTheChoices)
{
    Profile p = sampleProfile();
    p.indexNow.Key = "abcdefgh12345678";
    startFreshProfile(p);
    EXPECT_TRUE(p.indexNow.empty());
}
