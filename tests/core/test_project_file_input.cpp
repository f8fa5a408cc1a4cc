// Project files from elsewhere: other line ends, UTF-16, hand-made spacing.
#include "core/project/project_file.h"
#include "core/project/text_encoding.h"
#include "sample_file.h"
#include "sample_profile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace orlavo;
namespace fs = std::filesystem;
using orlavo::fixtures::replaced;
using orlavo::fixtures::SampleFile;
using orlavo::fixtures::sampleProfile;

namespace {

// Replaces each CR LF pair in the text with the given line end and copies every other byte
// unchanged, so a lone CR or LF stays as it is; for example "a\r\nb" with "\r" gives "a\rb".
std::string withLineEnds(std::string_view crlfText, std::string_view end)
{
    std::string out;
    for (std::size_t at = 0; at < crlfText.size(); ++at) {
        if (crlfText.substr(at, 2) == "\r\n") {
            out += end;
            // Steps past the LF of the pair here, and the loop's own increment then moves past the
            // pair.
            ++at;
        } else {
            out += crlfText[at];
        }
    }
    return out;
}

// UTF-8 text as UTF-16 with a byte-order mark.
std::string utf16(std::string_view utf8, bool little)
{
    std::string out;
    // Writes the low 16 bits of a UTF-16 unit as two bytes, low byte first when little; the mark
    // 0xFEFF therefore comes out as FF FE for little-endian and FE FF for big-endian.
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += little ? low : high;
        out += little ? high : low;
    };
    put(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and the input is taken as valid UTF-8 without
        // checks; the mask 0x3F >> (length - 1) keeps the lead's payload bits: 0x1F for two bytes,
        // 0x0F for three and 0x07 for four.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // Code points above the 16-bit range become a surrogate pair; for example U+10000 gives
        // 0xD800 then 0xDC00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// Reads into a fresh Profile and EngineTable, so nothing left from an earlier read can hide a gap,
// then checks that each engine 1 to EngineCount is selected exactly when the profile ticks it.
void expectReadsAs(const fs::path& file, const Profile& expected)
{
    Profile profile;
    EngineTable engines;
    readProjectFile(file, profile, engines);
    EXPECT_EQ(profile, expected);
    for (int n = 1; n <= EngineCount; ++n)
        EXPECT_EQ(engines[n].selected, expected.ticks[n]) << "engine " << n;
}

} // namespace

TEST(ProjectFileInput, EveryKindOfLineEndReadsAndAResaveKeepsIt)
{
    TempFolder dir;
    const std::string sample = readBytes(SampleFile);
    // Written by another program: one key and one section missing, which a
    // save adds in the file's own line ends.
    const std::string partial = replaced(replaced(sample, "Fax=01 234 568\r\n", ""),
                                         "[whatUseek]\r\nCategory=\r\n", "");
    // The removed whatUseek section only held an empty Category, so Fax is the one value the
    // partial file loses.
    Profile partialProfile = sampleProfile();
    partialProfile.Fax.clear();
    Profile changed = sampleProfile();
    changed.Title = "Renamed";
    // The resave must rebuild the whole sample with only the title changed, so the missing Fax key
    // and whatUseek section come back in the case's own line ends.
    const std::string expected = replaced(sample, "Title=Sample Garden Shop", "Title=Renamed");

    const struct
    {
        const char* name;
        const char* end;
    } cases[] = {{"CR LF", "\r\n"}, {"LF only", "\n"}, {"CR only (old Mac)", "\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "f.orl";
        // Every case overwrites the same file, so each read and resave sees only that case's
        // bytes.
        writeBytes(file, withLineEnds(partial, c.end));
        expectReadsAs(file, partialProfile);
        writeProjectFile(file, changed);
        EXPECT_EQ(readBytes(file), withLineEnds(expected, c.end));
        expectReadsAs(file, changed);
    }
}

TEST(ProjectFileInput, Utf16WithByteOrderMarkReadsAndResavesAsUtf8)
{
    TempFolder dir;
    Profile profile = sampleProfile();
    profile.Title = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB1"; // two-, three- and four-byte forms
    writeProjectFile(dir / "utf8.orl", profile);
    // The UTF-8 save serves as the reference bytes; each UTF-16 copy of them must read back as the
    // same profile and resave to exactly these bytes.
    const std::string utf8 = readBytes(dir / "utf8.orl");

    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "UTF-16 LE" : "UTF-16 BE");
        const fs::path file = dir / "f.orl";
        writeBytes(file, utf16(utf8, little));
        expectReadsAs(file, profile);
        writeProjectFile(file, profile);
        EXPECT_EQ(readBytes(file), utf8);
    }
}

TEST(ProjectFileInput, BrokenUtf16BecomesReplacementCharacters)
{
    // UTF-8 bytes of the Unicode replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    const struct
    {
        const char* name;
        std::string bytes;
        std::optional<std::string> expected;
    } cases[] = {
        {"lone high surrogate", std::string("\xFF\xFE\x00\xD8" "a\0", 6), replacement + "a"},
        {"lone low surrogate", std::string("\xFE\xFF\xDC\x00\x00" "b", 6), replacement + "b"},
        {"odd last byte", std::string("\xFF\xFE" "c\0d", 5), "c" + replacement},
        {"mark only", std::string("\xFE\xFF"), ""},
        {"no mark", std::string("[\0S\0]\0", 6), std::nullopt},
    };
    // A missing mark gives nullopt, while a mark with nothing after it gives an empty string; a
    // lone surrogate or an odd trailing byte becomes one replacement character, and the text
    // around it is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16WithBomToUtf8(c.bytes), c.expected);
    }
}

TEST(ProjectFileInput, ReplacedLinesKeepTheirSpacingAndLeadingBlanksSurvive)
{
    TempFolder dir;
    const fs::path file = dir / "f.orl";
    const std::string sample = readBytes(SampleFile);
    const std::string spaced = replaced(replaced(sample, "CheckBox1=1", "CheckBox1 = 1"),
                                        "Title=Sample Garden Shop", "Title =\tSample Garden Shop");
    // Blanks and a tab around the equals sign are hand-made spacing, and the file must still read
    // as the plain sample.
    writeBytes(file, spaced);
    expectReadsAs(file, sampleProfile());

    Profile changed = sampleProfile();
    changed.ticks[1] = false;
    changed.Title = "New";
    // A resave replaces only the values of the changed lines and keeps each line's spacing before
    // the value.
    writeProjectFile(file, changed);
    EXPECT_EQ(readBytes(file), replaced(replaced(spaced, "CheckBox1 = 1", "CheckBox1 = 0"),
                                        "Title =\tSample Garden Shop", "Title =\tNew"));

    // Blanks after the equals sign are spacing, so a value's own leading
    // blank or tab must come back all the same.
    for (const char* title : {" lead", "\t tab", "  two"}) {
        SCOPED_TRACE(title);
        changed.Title = title;
        writeProjectFile(file, changed);
        expectReadsAs(file, changed);
    }
}
