/*
 * Checks the country catalogue three ways. First, the code list: 239 two-character codes in
 * ascending order, with "00" first. Second, a name list of the same length in which two names
 * appear twice. Third, a CR LF reference text of code-and-name entries with blank lines between
 * them, ordered by name. The last test ties them together: the listed codes are the reference's
 * 241 codes less GS, NT and SU, plus "00".
 */
#include "core/catalogue/countries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace orlavo;

namespace {

// Splits on CR LF only. The text after the last break becomes the final line, so a trailing CR LF
// would add an empty line and empty input gives one empty line.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find("\r\n", start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 2;
    }
}

// Casts to unsigned char before tolower, because a negative char value is outside what tolower
// accepts.
std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

TEST(Countries, CodeListIsTwoCharactersEachAscendingWithZeroZeroFirst)
{
    const auto codes = countryCodes();
    // 239 is the reference's 241 codes, less the three left out, plus "00".
    ASSERT_EQ(codes.size(), 239u);
    EXPECT_EQ(codes.front(), "00");
    EXPECT_EQ(codes[1], "AD");
    EXPECT_EQ(codes.back(), "ZW");
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i].size(), 2u) << i;
        if (i > 0) {
            EXPECT_LT(codes[i - 1], codes[i]) << i;
        }
    }
    // Retired or reserved codes such as UK and YU are listed, while GB is not.
    for (const std::string_view code : {"UK", "FX", "TP", "YU", "ZR", "AN"})
        EXPECT_NE(std::ranges::find(codes, code), codes.end()) << code;
    for (const std::string_view code : {"GS", "NT", "SU", "GB"})
        EXPECT_EQ(std::ranges::find(codes, code), codes.end()) << code;
}

TEST(Countries, NameListHoldsTheTwoDoubledNames)
{
    const auto names = countryNames();
    ASSERT_EQ(names.size(), 239u);
    // 239 names but 237 distinct: United States stands at 1 and 222, and Ukraine at 219 and 224.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 237u);
    const struct {
        std::size_t number;
        const char* name;
    } cases[] = {
        {1, "United States"},   {2, "Afghanistan"},   {37, "Byelorussia"},
        {175, "Russia"},        {219, "Ukraine"},     {220, "United Arab Emirates"},
        {222, "United States"}, {223, "United States Minor Islands"},
        {224, "Ukraine"},       {239, "Zimbabwe"},
    };
    // The case numbers count from 1, hence the minus one.
    for (const auto& c : cases)
        EXPECT_EQ(names[c.number - 1], c.name) << c.number;
    for (const std::string_view name : {"Saint Vincent, Grenadines", "Trinidad, Tobago",
                                        "Virgin Islands (U.S.)", "Guinea-Bissau"})
        EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
}

TEST(Countries, ReferenceTextHasAnEntryLineAndABlankLineInTurn)
{
    const auto text = countryReferenceText();
    EXPECT_FALSE(text.ends_with("\r\n"));
    // No line break other than CR LF.
    std::string bare(text);
    // Removes every CR LF pair, so a lone CR or LF left anywhere would show up below.
    for (std::size_t at; (at = bare.find("\r\n")) != std::string::npos;)
        bare.erase(at, 2);
    EXPECT_EQ(bare.find_first_of("\r\n"), std::string::npos);

    const auto lines = splitLines(text);
    // 481 lines is 241 entries plus the 240 blank lines between them, with no blank line after the
    // last entry.
    ASSERT_EQ(lines.size(), 481u);
    EXPECT_EQ(lines.front(), "AF  Afghanistan");
    EXPECT_EQ(lines[2], "AL  Albania");
    EXPECT_EQ(lines.back(), "ZW  Zimbabwe");

    std::vector<std::string> entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines at odd zero-based positions are the blank separators.
        if (i % 2 == 1) {
            EXPECT_EQ(lines[i], "") << "line " << i + 1;
            continue;
        }
        const std::string& line = lines[i];
        // At least five characters: the two-letter code, two blanks, and a name starting at index
        // 4.
        ASSERT_GT(line.size(), 4u) << line;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[0]))) << line;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[1]))) << line;
        EXPECT_EQ(line.substr(2, 2), "  ") << line;
        EXPECT_NE(line[4], ' ') << line;
        EXPECT_NE(line.back(), ' ') << line;
        entries.push_back(line);
    }
    EXPECT_EQ(entries.size(), 241u);

    // Ordered by name, letter case ignored.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(lower(entries[i - 1].substr(4)), lower(entries[i].substr(4))) << entries[i];

    for (const std::string_view entry :
         {"GS  S. Georgia and S. Sandwich Isls.", "NT  Neutral Zone (Saudia Arabia/Iraq)",
          "SU  Soviet Union (former)", "UK  United Kingdom (Great Britain)",
          "CI  Cote D'Ivoire (Ivory Coast)", "UM  US Minor Outlying Islands",
          "FX  France, Metropolitan"})
        EXPECT_NE(std::ranges::find(entries, entry), entries.end()) << entry;
}

// The code picker offers every code of the window except three, plus "00".
TEST(Countries, CodeListIsTheReferenceCodesLessThreePlusZeroZero)
{
    // Entries sit on the even lines, and their first two characters are the code.
    std::set<std::string> referenceCodes;
    const auto lines = splitLines(countryReferenceText());
    for (std::size_t i = 0; i < lines.size(); i += 2)
        referenceCodes.insert(lines[i].substr(0, 2));
    EXPECT_EQ(referenceCodes.size(), 241u);

    std::set<std::string> expected = referenceCodes;
    for (const char* unlisted : {"GS", "NT", "SU"})
        EXPECT_EQ(expected.erase(unlisted), 1u) << unlisted;
    expected.insert("00");

    const auto codes = countryCodes();
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()), expected);
}
