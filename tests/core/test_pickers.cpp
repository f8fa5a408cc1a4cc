/*
 * Checks the catalogue's picker lists and code tables: how many items each list holds, the order
 * of the pickers, the exact text of each item down to its trailing blanks, which lists share
 * content, and how the three coded pickers map an item number to a code and back. Item numbers
 * start at 1, and 0 stands for no item. The code tables below are the reference for the mapping
 * checks. The last tests show applyCodedPickerChange writing a pick and its code into a Profile.
 */
#include "core/catalogue/pickers.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

using namespace orlavo;

namespace {

// Takes a 1-based item number and turns it into a zero-based index without a range check, so
// callers pass only numbers inside the list.
std::string item(Picker picker, int number)
{
    return std::string(pickerItems(picker)[static_cast<std::size_t>(number - 1)]);
}

// The three code tables as the engines publish them: item text and code, in
// list order.
struct CodedItem
{
    const char* text;
    const char* code;
};

// Row n-1 holds item n, matching the indexing of pickerItems, so a row's position is its item
// number minus one.
const CodedItem AllDealCodes[] = {
    {"Business & Economy", "3"}, {"Computers & Internet", "4"}, {"Entertainment", "6"},
    {"Health & Fitness", "8"}, {"News & Media", "9"}, {"Recreation", "10"},
    {"Reference", "11"}, {"Regional", "12"}, {"Society & Culture", "15"},
    {"Shopping", "16"}, {"Women's Life", "37"}, {"Teen Interests", "38"},
};

const CodedItem MsnCodes[] = {
    {"Entertainment", "1266051"}, {"--Movies/TV", "1129415"}, {"--Music", "1082072"},
    {"--Games", "1266850"}, {"--Celebrities", "1266849"}, {"--Humor", "1129414"},
    {"--Arts", "1124868"}, {"Work & Money", "1082064"}, {"--Finance", "1129417"},
    {"--Jobs", "1082879"}, {"--Companies", "1266854"}, {"--Professions", "1124869"},
    {"--Business", "1266853"}, {"--Industries", "1129418"}, {"Computing", "1266052"},
    {"--Internet", "1266857"}, {"--Sales", "1124873"}, {"--Software", "1124874"},
    {"--Hardware", "1124872"}, {"--Design", "1124871"}, {"--Computer Sci", "1129421"},
    {"Shopping", "1082065"}, {"--Auctions", "1082881"}, {"--Classifieds", "1124870"},
    {"--Cards/Gifts", "1082882"}, {"--Online Stores", "1266855"}, {"--Buying Guides", "1129419"},
    {"Connecting", "1082066"}, {"--Email", "1124875"}, {"--Chat", "1266858"},
    {"--Personals", "1129422"}, {"--Find People", "1266859"}, {"--Forums", "1083786"},
    {"--Homepages", "1083787"}, {"Lifestyle", "1082068"}, {"--Books", "1129426"},
    {"--Sports", "1266867"}, {"--Auto", "1266862"}, {"--Hobbies", "1266866"},
    {"--Food/Wine", "1266865"}, {"--Fashion", "1266864"}, {"Library", "1129410"},
    {"--Education", "1129429"}, {"--Reference", "1083791"}, {"--Society", "1266870"},
    {"--Science", "1083792"}, {"--Social Science", "1266869"}, {"--Arts/Humanities", "1129428"},
    {"Travel", "1266846"}, {"--Destinations", "1124879"}, {"--Transportation", "1083789"},
    {"--Activities", "1083788"}, {"--Lodging", "1266868"}, {"--Reservations", "1129427"},
    {"--Trip Planning", "1083790"}, {"Personal", "1124865"}, {"--Health", "1266871"},
    {"--Kids", "1083793"}, {"--Relationships", "1266873"}, {"--Home", "1266872"},
    {"--Family", "1124881"}, {"--Beliefs", "1124880"}, {"Lookup", "1082067"},
    {"--News", "1129423"}, {"--What's On", "1129425"}, {"--Businesses", "1266860"},
    {"--Horoscopes", "1266861"}, {"--Maps", "1124876"}, {"--Weather", "1129424"},
};

const CodedItem WhatUseekCodes[] = {
    {"Automotive", "15"}, {"Business", "40"}, {"Careers", "67"},
    {"Computer Hardware", "76"}, {"Computer Programming", "794"}, {"Electronics", "697"},
    {"Entertainment", "156"}, {"Family", "840"}, {"Games", "832"},
    {"Government", "871"}, {"Health", "170"}, {"Internet", "725"},
    {"Investing & Finance", "673"}, {"Music", "742"}, {"Science & Technology", "272"},
    {"Shopping", "293"}, {"Sports & Recreation", "323"}, {"Travel & Leisure", "363"},
};

} // namespace

TEST(Pickers, EveryListHasItsCount)
{
    const struct {
        Picker picker;
        std::size_t count;
    } cases[] = {
        {Picker::Excite_Lang, 12},  {Picker::Excite_Cat, 19},    {Picker::Yellow_Cat, 7},
        {Picker::Shopping_Cat, 45}, {Picker::Magellan_Lang, 12}, {Picker::Magellan_Cat, 19},
        {Picker::WebCraw_Lang, 12}, {Picker::WebCraw_Cat, 19},   {Picker::Jayde_Cat, 39},
        {Picker::AllDeal_Cat, 12},  {Picker::TotalSeek_Cat, 440}, {Picker::MSN_Cat, 69},
        {Picker::whatUseek_Cat, 18},
    };
    // Tying the case count to PickerCount makes any picker added without a row here fail the test.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(PickerCount));
    for (const auto& c : cases) {
        SCOPED_TRACE(pickerInfo(c.picker).name);
        EXPECT_EQ(pickerItems(c.picker).size(), c.count);
        // No item may be empty.
        for (const auto text : pickerItems(c.picker))
            EXPECT_FALSE(text.empty());
    }
}

TEST(Pickers, PickersStandInTheOrderTheOptionBoxHidesThem)
{
    const std::vector<std::string> expected{
        "Excite_Lang", "Excite_Cat",  "Yellow_Cat",    "Shopping_Cat", "Magellan_Lang",
        "Magellan_Cat", "WebCraw_Lang", "WebCraw_Cat", "Jayde_Cat",    "AllDeal_Cat",
        "TotalSeek_Cat", "MSN_Cat",   "whatUseek_Cat"};
    std::vector<std::string> names;
    for (const auto& info : allPickers()) {
        // pickerInfo must return the very element allPickers holds, compared by address, so
        // looking a picker up reaches the same table in list order.
        EXPECT_EQ(&pickerInfo(info.picker), &info);
        names.emplace_back(info.name);
    }
    EXPECT_EQ(names, expected);
}

TEST(Pickers, ItemsAreExactTextsIncludingOddOnes)
{
    const struct {
        Picker picker;
        int number;
        const char* text;
    } cases[] = {
        {Picker::Excite_Lang, 1, "English"},
        {Picker::Excite_Lang, 4, "French "},
        {Picker::Excite_Lang, 12, "Other"},
        {Picker::Excite_Cat, 1, "Autos "},
        {Picker::Excite_Cat, 2, "Careers "},
        {Picker::Excite_Cat, 19, "Other"},
        {Picker::WebCraw_Cat, 1, "Autos "},
        {Picker::WebCraw_Cat, 2, "Careers"},
        {Picker::WebCraw_Cat, 3, "Classifieds/Auctions "},
        {Picker::Jayde_Cat, 1, "Bus Financial"},
        {Picker::Jayde_Cat, 39, "Web Design"},
        {Picker::Yellow_Cat, 1, "Business"},
        {Picker::Yellow_Cat, 7, "Other"},
        {Picker::Shopping_Cat, 1, "Antiques_and_Collectibles"},
        {Picker::Shopping_Cat, 45, "Travel"},
        {Picker::TotalSeek_Cat, 1, "Arts_and_Humanities"},
        {Picker::TotalSeek_Cat, 78, "Communications/Telecommuting"},
        {Picker::TotalSeek_Cat, 79, "Computer<OPTION>Computer/Accessories"},
        {Picker::TotalSeek_Cat, 80, "Computer/All_other_sites"},
        {Picker::TotalSeek_Cat, 116, "Educatiocademic_Competitions"},
        {Picker::TotalSeek_Cat, 146, "Educatiort"},
        {Picker::TotalSeek_Cat, 316, "Reference/Jobs"},
        {Picker::TotalSeek_Cat, 439, "Sports/Team_Sports"},
        {Picker::TotalSeek_Cat, 440, "Sports/Tenn"},
        {Picker::AllDeal_Cat, 11, "Women's Life"},
        {Picker::MSN_Cat, 2, "--Movies/TV"},
        {Picker::whatUseek_Cat, 13, "Investing & Finance"},
    };
    // Texts are pinned exactly as stored, unusual ones included, since any change alters what is
    // sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pickerInfo(c.picker).name) + " " + std::to_string(c.number));
        EXPECT_EQ(item(c.picker, c.number), c.text);
    }
    // These sizes pin the full byte length of two of those items, so no character can be added or
    // dropped unnoticed.
    EXPECT_EQ(item(Picker::TotalSeek_Cat, 79).size(), 36u);
    EXPECT_EQ(item(Picker::TotalSeek_Cat, 440).size(), 11u);
}

// A lost or added trailing blank changes what the engine receives, so the
// items that end in a blank are pinned down list by list.
TEST(Pickers, TrailingBlanksStandOnExactlyTheseItems)
{
    const std::set<int> none;
    // In list A every item ends in a blank except item 7 and the last, item 19.
    const std::set<int> listA{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::set<int> listB = listA;
    // List B is list A without item 2, Careers, which has no trailing blank in that list.
    listB.erase(2);
    const struct {
        Picker picker;
        std::set<int> blankEnded;
    } cases[] = {
        {Picker::Excite_Lang, {4, 6, 7, 9, 10, 11}},
        {Picker::Magellan_Lang, {4, 6, 7, 9, 10, 11}},
        {Picker::WebCraw_Lang, {4, 6, 7, 9, 10, 11}},
        {Picker::Excite_Cat, listA},
        {Picker::Magellan_Cat, listA},
        {Picker::WebCraw_Cat, listB},
        {Picker::Jayde_Cat, none},
        {Picker::Yellow_Cat, none},
        {Picker::Shopping_Cat, none},
        {Picker::TotalSeek_Cat, none},
        {Picker::AllDeal_Cat, none},
        {Picker::MSN_Cat, none},
        {Picker::whatUseek_Cat, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pickerInfo(c.picker).name);
        std::set<int> blankEnded;
        const auto items = pickerItems(c.picker);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].ends_with(' '))
                blankEnded.insert(static_cast<int>(i) + 1);
            // Besides the exact set, no item may start with a blank or end with two of them.
            EXPECT_FALSE(items[i].starts_with(' ')) << items[i];
            EXPECT_FALSE(items[i].ends_with("  ")) << items[i];
        }
        EXPECT_EQ(blankEnded, c.blankEnded);
    }
}

TEST(Pickers, SharedListsAreTheSameAndListBDiffersFromAOnlyInCareers)
{
    const auto languages = pickerItems(Picker::Excite_Lang);
    // The three language pickers share one list, compared item by item.
    for (const Picker p : {Picker::Magellan_Lang, Picker::WebCraw_Lang})
        EXPECT_TRUE(std::ranges::equal(pickerItems(p), languages));
    const auto listA = pickerItems(Picker::Excite_Cat);
    EXPECT_TRUE(std::ranges::equal(pickerItems(Picker::Magellan_Cat), listA));

    const auto listB = pickerItems(Picker::WebCraw_Cat);
    ASSERT_EQ(listB.size(), listA.size());
    for (std::size_t i = 0; i < listA.size(); ++i) {
        // Index 1 is item 2, Careers, the only place list B differs: its text is list A's without
        // the trailing blank.
        if (i == 1) {
            EXPECT_EQ(std::string(listB[i]) + " ", listA[i]);
        } else {
            EXPECT_EQ(listB[i], listA[i]) << "item " << i + 1;
        }
    }
}

TEST(CodeTables, OnlyTheThreeCodedPickersHaveCodes)
{
    for (const auto& info : allPickers()) {
        SCOPED_TRACE(info.name);
        const bool coded = info.picker == Picker::AllDeal_Cat || info.picker == Picker::MSN_Cat
            || info.picker == Picker::whatUseek_Cat;
        // A text picker has no codes, so itemToCode gives an empty string even for item 1, while
        // each coded picker has a code for item 1.
        EXPECT_EQ(isCodedPicker(info.picker), coded);
        EXPECT_EQ(itemToCode(info.picker, 1).empty(), !coded);
    }
}

// Every pair of every table: a swapped code would send a site to the wrong
// category, and a file would read back another pick.
TEST(CodeTables, EveryItemAndCodeMatchBothWays)
{
    const struct {
        Picker picker;
        std::span<const CodedItem> table;
    } cases[] = {
        {Picker::AllDeal_Cat, AllDealCodes},
        {Picker::MSN_Cat, MsnCodes},
        {Picker::whatUseek_Cat, WhatUseekCodes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pickerInfo(c.picker).name);
        // Every row is checked in both directions: item text, number to code, and code back to the
        // same number.
        ASSERT_EQ(pickerItems(c.picker).size(), c.table.size());
        const int count = static_cast<int>(c.table.size());
        for (int n = 1; n <= count; ++n) {
            const CodedItem& row = c.table[static_cast<std::size_t>(n - 1)];
            SCOPED_TRACE(std::to_string(n) + " " + row.text);
            EXPECT_EQ(item(c.picker, n), row.text);
            EXPECT_EQ(itemToCode(c.picker, n), row.code);
            EXPECT_EQ(codeToItem(c.picker, row.code), n);
        }
        // Numbers outside 1 to count, including 0 for no pick and negatives, map to an empty code.
        EXPECT_EQ(itemToCode(c.picker, 0), "");
        EXPECT_EQ(itemToCode(c.picker, -1), "");
        EXPECT_EQ(itemToCode(c.picker, count + 1), "");
    }
}

TEST(CodeTables, CodeToItemComparesExactText)
{
    // codeToItem compares the code as exact text, not as a number, so leading zeros, blanks or a
    // sign find nothing. It searches only the given picker's own table, and 0 means no match.
    const struct {
        Picker picker;
        const char* code;
        int expected;
    } cases[] = {
        {Picker::AllDeal_Cat, "3", 1},
        {Picker::AllDeal_Cat, "16", 10},
        {Picker::AllDeal_Cat, "016", 0},
        {Picker::AllDeal_Cat, " 16", 0},
        {Picker::AllDeal_Cat, "16 ", 0},
        {Picker::AllDeal_Cat, "+16", 0},
        {Picker::AllDeal_Cat, "", 0},
        {Picker::AllDeal_Cat, "5", 0},
        {Picker::AllDeal_Cat, "1266051", 0},  // another table's code
        {Picker::MSN_Cat, "1266051", 1},
        {Picker::MSN_Cat, "1129424", 69},
        {Picker::MSN_Cat, "16", 0},
        {Picker::MSN_Cat, "", 0},
        {Picker::whatUseek_Cat, "15", 1},
        {Picker::whatUseek_Cat, "363", 18},
        {Picker::whatUseek_Cat, "3", 0},
        {Picker::Excite_Cat, "3", 0},  // a text picker has no codes
        {Picker::Excite_Cat, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pickerInfo(c.picker).name) + " \"" + c.code + "\"");
        EXPECT_EQ(codeToItem(c.picker, c.code), c.expected);
    }
}

TEST(CodedPickerChange, SelectedItemSetsCodeAndPickNoneKeepsTheCode)
{
    Profile p;
    // With nothing picked, the code starts empty and stays empty.
    applyCodedPickerChange(p, Picker::MSN_Cat, 0);
    EXPECT_EQ(p.MSNCategoryID, "");
    EXPECT_EQ(p.MSN_Pick, 0);

    // Picking item 2 copies that item's code from the table and records the pick.
    applyCodedPickerChange(p, Picker::MSN_Cat, 2);
    EXPECT_EQ(p.MSNCategoryID, "1129415");
    EXPECT_EQ(p.MSN_Pick, 2);

    // Typed text selects nothing: the code of the last pick stays.
    applyCodedPickerChange(p, Picker::MSN_Cat, 0);
    EXPECT_EQ(p.MSNCategoryID, "1129415");
    EXPECT_EQ(p.MSN_Pick, 0);

    // A code read from a file that no item carries also stays.
    p.AllDealCatID = "016";
    // This list has 12 items, so 13 selects nothing: the pick becomes 0 and the stored code is
    // kept, just as with typed text.
    applyCodedPickerChange(p, Picker::AllDeal_Cat, 13);
    EXPECT_EQ(p.AllDealCatID, "016");
    EXPECT_EQ(p.AllDeal_Pick, 0);
    applyCodedPickerChange(p, Picker::AllDeal_Cat, 12);
    EXPECT_EQ(p.AllDealCatID, "38");
    EXPECT_EQ(p.AllDeal_Pick, 12);

    // This picker's code is stored in the WhatUseekChk field.
    applyCodedPickerChange(p, Picker::whatUseek_Cat, 18);
    EXPECT_EQ(p.WhatUseekChk, "363");
    EXPECT_EQ(p.whatUseek_Pick, 18);

    // Each picker touches only its own code and pick.
    EXPECT_EQ(p.MSNCategoryID, "1129415");
    EXPECT_EQ(p.AllDealCatID, "38");
}

TEST(CodedPickerChange, TextPickersChangeNothing)
{
    Profile p;
    p.AllDealCatID = "16";
    p.AllDeal_Pick = 10;
    // Item 1 is a valid pick in every list, so any change a text picker made would show against
    // this copy.
    const Profile before = p;
    for (const auto& info : allPickers()) {
        if (!isCodedPicker(info.picker))
            applyCodedPickerChange(p, info.picker, 1);
    }
    EXPECT_EQ(p, before);
}
