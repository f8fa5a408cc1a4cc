/*
 * Tests readProjectFile and writeProjectFile, which move a Profile and its engine ticks to and
 * from a project file built on IniFile. The sample fixture pair anchors both directions: writing
 * the sample profile must give the sample file's bytes, and reading the file must give the
 * profile. Most tests start from a filled profile with every engine selected, so anything a read
 * clears or leaves alone is visible. The tests also check that foreign lines are kept, that other
 * kinds of file are refused, and that errors leave both the data in memory and the file on disk
 * unchanged.
 */
#include "core/project/project_file.h"
#include "sample_file.h"
#include "sample_profile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orlavo;
namespace fs = std::filesystem;
using orlavo::fixtures::replaced;
using orlavo::fixtures::SampleFile;
using orlavo::fixtures::sampleProfile;

namespace {

// Every engine starts selected, so a read that clears a selection, or a check that compares
// engines, can see the difference.
EngineTable allSelected()
{
    EngineTable engines;
    for (SearchEngine& e : engines)
        e.selected = true;
    return engines;
}

} // namespace

TEST(ProjectFile, SampleProfileWritesTheSampleFileByteForByte)
{
    TempFolder dir;
    writeProjectFile(dir / "new.orl", sampleProfile());
    EXPECT_EQ(readBytes(dir / "new.orl"), readBytes(SampleFile));
}

TEST(ProjectFile, SampleFileReadsIntoTheSampleProfile)
{
    Profile profile;
    // A pick made before the load must not survive; the comparison with the sample profile shows
    // the read replaced it.
    profile.whatUseek_Cat = "Travel & Leisure"; // a pick made before the load
    profile.whatUseek_Pick = 18;
    EngineTable engines = allSelected();
    readProjectFile(SampleFile, profile, engines);
    EXPECT_EQ(profile, sampleProfile());
    // Each engine's selection follows the tick of the same number, for numbers 1 to EngineCount.
    for (int n = 1; n <= EngineCount; ++n)
        EXPECT_EQ(engines[n].selected, profile.ticks[n]) << "engine " << n;
}

TEST(ProjectFile, WritingOntoAForeignFileKeepsItsLinesAndOurKeysTheirPlaces)
{
    TempFolder dir;
    const fs::path file = dir / "foreign.orl";
    writeBytes(file, "[Notes]\r\nby=hand\r\n[User Info]\r\n; comment\r\nFax=old\r\nTitle=old\r\n");

    writeProjectFile(file, sampleProfile());

    // Our two keys stay where they stood, the other User Info keys follow
    // them, and the missing sections come after the file's last one.
    const std::string sample = readBytes(SampleFile);
    const std::size_t userInfo = sample.find("[User Info]");
    const std::size_t excite = sample.find("[Excite]");
    // This is the rest of the sample's User Info section without the two keys the foreign file
    // already holds; it goes right after those two.
    std::string otherUserInfo = sample.substr(userInfo, excite - userInfo);
    otherUserInfo = replaced(otherUserInfo, "[User Info]\r\n", "");
    otherUserInfo = replaced(otherUserInfo, "Title=Sample Garden Shop\r\n", "");
    otherUserInfo = replaced(otherUserInfo, "Fax=01 234 568\r\n", "");
    // Expected layout: the foreign lines with our two values in place, then the remaining User
    // Info keys, then the sample's sections from before and after User Info, all following the
    // file's last section.
    const std::string expected = "[Notes]\r\nby=hand\r\n[User Info]\r\n; comment\r\n"
                                 "Fax=01 234 568\r\nTitle=Sample Garden Shop\r\n"
        + otherUserInfo + sample.substr(0, userInfo) + sample.substr(excite);
    EXPECT_EQ(readBytes(file), expected);

    // A second save gives the same bytes, because every key now stands where the first save put
    // it.
    writeProjectFile(file, sampleProfile());
    EXPECT_EQ(readBytes(file), expected);
}

TEST(ProjectFile, ReadCases)
{
    const std::string sample = readBytes(SampleFile);
    const auto tick7 = [](const std::string& value) {
        // Each of these cases edits only the CheckBox7 line of the sample.
        return [value](std::string s) { return replaced(s, "CheckBox7=0", "CheckBox7=" + value); };
    };
    const auto expectTick7 = [](bool ticked) {
        return [ticked](const Profile& p, const EngineTable& e) {
            EXPECT_EQ(p.ticks[7], ticked);
            EXPECT_EQ(e[7].selected, ticked);
        };
    };
    const std::string longText(3000, 'd');

    // Only a value that parses to exactly 1 ticks an engine; 2, text, an empty value, a missing
    // key and 65537 do not, with 65537 being 65536 + 1. For a code, a value matching no item keeps
    // the code and clears the text and pick, a matching code sets both, and a missing section
    // clears all three.
    const struct
    {
        const char* name;
        std::function<std::string(std::string)> edit; // of the sample file
        std::function<void(const Profile&, const EngineTable&)> check;
    } cases[] = {
        {"tick 1", tick7("1"), expectTick7(true)},
        {"tick with blanks", tick7(" 1 "), expectTick7(true)},
        {"tick 2", tick7("2"), expectTick7(false)},
        {"tick 65537", tick7("65537"), expectTick7(false)},
        {"tick yes", tick7("yes"), expectTick7(false)},
        {"tick empty", tick7(""), expectTick7(false)},
        {"tick key missing",
         [](std::string s) { return replaced(s, "CheckBox7=0\r\n", ""); }, expectTick7(false)},
        {"AllDeal 016",
         [](std::string s) { return replaced(s, "Category=16", "Category=016"); },
         [](const Profile& p, const EngineTable&) {
             EXPECT_EQ(p.AllDealCatID, "016");
             EXPECT_EQ(p.AllDeal_Cat, "");
             EXPECT_EQ(p.AllDeal_Pick, 0);
         }},
        {"whatUseek 363",
         [](std::string s) { return replaced(s, "[whatUseek]\r\nCategory=", "[whatUseek]\r\nCategory=363"); },
         [](const Profile& p, const EngineTable&) {
             EXPECT_EQ(p.WhatUseekChk, "363");
             EXPECT_EQ(p.whatUseek_Cat, "Travel & Leisure");
             EXPECT_EQ(p.whatUseek_Pick, 18);
         }},
        {"no MSN section",
         [](std::string s) { return replaced(s, "[MSN]\r\nCategory=1266051\r\n", ""); },
         [](const Profile& p, const EngineTable&) {
             EXPECT_EQ(p.MSNCategoryID, "");
             EXPECT_EQ(p.MSN_Cat, "");
             EXPECT_EQ(p.MSN_Pick, 0);
         }},
        {"Excite language that is no item",
         [](std::string s) { return replaced(s, "Language=English", "Language=Esperanto"); },
         [](const Profile& p, const EngineTable&) { EXPECT_EQ(p.Excite_Lang, "Esperanto"); }},
        {"no Fax key",
         [](std::string s) { return replaced(s, "Fax=01 234 568\r\n", ""); },
         [](const Profile& p, const EngineTable&) { EXPECT_EQ(p.Fax, ""); }},
        {"3000-character description",
         [&](std::string s) { return replaced(s, "Description=Seeds", "Description=" + longText); },
         [&](const Profile& p, const EngineTable&) {
             // The long text is kept whole, and the rest of the sample's description follows it
             // unchanged.
             EXPECT_EQ(p.Description, longText + " and tools for home gardeners");
         }},
        {"Windows-1252 next to UTF-8",
         [](std::string s) {
             return replaced(replaced(s, "Company=Sample", "Company=M\xFCller"), "City=Sampleton",
                             "City=K\xC3\xB6ln");
         },
         [](const Profile& p, const EngineTable&) {
             // Each value is decoded on its own: the Windows-1252 byte in Company is converted,
             // while the UTF-8 in City passes unchanged.
             EXPECT_EQ(p.Company, "M\xC3\xBCller Company");
             EXPECT_EQ(p.City, "K\xC3\xB6ln");
         }},
    };

    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "case.orl", c.edit(sample));
        // Every case starts from the full sample profile with all engines selected, so any value
        // the read clears or keeps can be seen.
        Profile profile = sampleProfile();
        EngineTable engines = allSelected();
        readProjectFile(dir / "case.orl", profile, engines);
        c.check(profile, engines);
    }
}

TEST(ProjectFile, MissingOrEmptyFileReadsAsEmptyProfile)
{
    TempFolder dir;
    writeBytes(dir / "empty.orl", "");
    // A file holding nothing but those three leading bytes and blank lines counts as empty.
    writeBytes(dir / "blank.orl", "\xEF\xBB\xBF\r\n \t\n");
    for (const fs::path& file : {dir / "missing.orl", dir / "empty.orl", dir / "blank.orl"}) {
        SCOPED_TRACE(file.filename());
        Profile profile = sampleProfile();
        EngineTable engines = allSelected();
        readProjectFile(file, profile, engines);
        // The read resets the whole profile to its default and deselects every engine, not only
        // the keys it finds.
        EXPECT_EQ(profile, Profile{});
        for (const SearchEngine& e : engines)
            EXPECT_FALSE(e.selected);
    }
}

// Some other kind of file is refused whole: not read as an empty profile,
// and never buried under one by a save.
TEST(ProjectFile, OtherKindsOfFileAreRefused)
{
    TempFolder dir;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary.orl", std::string("\0\x01\xFFGIF89a\r\n=\n[", 13)},
        {"utf16-without-mark.orl", std::string("[\0U\0]\0\r\0\n\0", 10)},
        {"utf16-with-nul.orl", std::string("\xFF\xFE[\0\0\0]\0", 8)},
        {"notes.txt", "Shopping list\r\nmilk, bread\r\n; and a comment\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        writeBytes(file, c.bytes);
        Profile profile = sampleProfile();
        EngineTable engines = allSelected();
        try {
            readProjectFile(file, profile, engines);
            ADD_FAILURE() << "read";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      '"' + file.string() + "\" is not an Orlavo project file");
        }
        // A refused read leaves the profile as it was.
        EXPECT_EQ(profile, sampleProfile());
        // Saving onto such a file fails as well, and the file keeps its bytes.
        EXPECT_THROW(writeProjectFile(file, sampleProfile()), FileError);
        EXPECT_EQ(readBytes(file), c.bytes);
    }
}

TEST(ProjectFile, EveryItemRoundTrips)
{
    Profile p;
    // Ticks every third engine, 1, 4, 7 and so on, so both ticked and unticked engines are
    // covered.
    for (int n = 1; n <= EngineCount; n += 3)
        p.ticks[n] = true;
    // These values carry line breaks, backslashes, edge blanks, UTF-8 and characters with meaning
    // in the file format, and each must come back unchanged.
    p.KeyWords = "garden\r\nseeds\r\n\r\ntools\r\n";
    p.Description = "Back\\slash, C:\\new\\, \\r as text, and a line\r\nbreak";
    p.Company = " lead and trail ";
    p.Email = "ann@example.org";
    p.First_Name = "Ann";
    p.Last_Name = "\xC3\x96" "berg";
    p.Street = "1 = Street";
    p.City = "[City]";
    p.State = "; not a comment";
    p.Zip = "\"quoted\"";
    p.Country_ID = "GB";
    p.Country = "United Kingdom";
    p.Phone = "+44 1";
    p.Fax = "+44 2";
    p.Title = "Title";
    p.URL = "http://example.org/?a=1&b=2";
    p.Excite_Lang = "French ";
    p.Excite_Cat = "Autos ";
    p.Magellan_Lang = "Spanish ";
    p.Magellan_Cat = "typed text";
    p.WebCraw_Lang = "Other";
    p.WebCraw_Cat = "Careers";
    p.Jayde_Cat = "Web Design";
    p.Yellow_Cat = "MLM";
    p.Shopping_Cat = "Internet/Site_Promotion";
    p.TotalSeek_Cat = "Sports/Tenn";
    p.AllDeal_Cat = "Teen Interests";
    // Each pick and code agree: item 12 of this list carries code 38 in the code table.
    p.AllDeal_Pick = 12;
    p.AllDealCatID = "38";
    p.MSN_Cat = "--Weather";
    p.MSN_Pick = 69;
    p.MSNCategoryID = "1129424";
    p.whatUseek_Cat = "Automotive";
    p.whatUseek_Pick = 1;
    p.WhatUseekChk = "15";

    TempFolder dir;
    writeProjectFile(dir / "p.orl", p);
    const std::string bytes = readBytes(dir / "p.orl");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 61 + 12);

    Profile read;
    EngineTable engines;
    // Reading into a default Profile and comparing with == covers every field, including picks and
    // codes.
    readProjectFile(dir / "p.orl", read, engines);
    EXPECT_EQ(read, p);
}

TEST(ProjectFile, UnreadableFileIsAnErrorAndChangesNothing)
{
    TempFolder dir;
    fs::create_directory(dir / "folder.orl");
    // A pipe with no writer: reading it must neither hang nor pass as empty.
    ASSERT_EQ(::mkfifo((dir / "pipe.orl").c_str(), 0600), 0);
    for (const char* name : {"folder.orl", "pipe.orl"}) {
        SCOPED_TRACE(name);
        Profile profile = sampleProfile();
        EngineTable engines = allSelected();
        try {
            readProjectFile(dir / name, profile, engines);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to read \"" + (dir / name).string() + '"');
        }
        EXPECT_EQ(profile, sampleProfile());
        EXPECT_EQ(engines, allSelected());
    }
}

TEST(ProjectFile, FailedWriteReportsThePathAndCreatesNothing)
{
    TempFolder dir;
    // A missing parent folder and a path that is itself a folder must both fail the save.
    const fs::path files[] = {dir / "missing" / "p.orl", dir / "folder.orl"};
    fs::create_directory(dir / "folder.orl");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file);
        try {
            writeProjectFile(file, sampleProfile());
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to \"" + file.string() + '"');
        }
    }
    // No parent folder is created, and the existing folder gets no temporary file.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.orl"));
}

TEST(ProjectFile, WriteThatRunsOutOfRoomLeavesTheOldFileWhole)
{
    TempFolder dir;
    const fs::path file = dir / "p.orl";
    const std::string old = "[User Info]\r\nTitle=old\r\n";
    writeBytes(file, old);
    Profile big = sampleProfile();
    // A 100000-character description is far past the 4096-byte limit, so the write fails partway.
    big.Description = std::string(100000, 'd');

    // A file size limit fails the write midway, as a full disk does, even
    // for root.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Going past the size limit raises SIGXFSZ, which by default ends the process; ignoring it
    // turns the overrun into a failed write that the saver reports.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(writeProjectFile(file, big), FileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The old file is whole and the folder holds nothing else, so no temporary file remains.
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
