/*
 * Tests the Profile helpers: startFreshProfile, the ProfileFields table that pairs each text
 * field's name with a pointer to its member, and makeFullName. The fields are set through the
 * table's member pointers, so the tests also prove that each pointer reaches the member its name
 * says.
 */
#include "core/project/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orlavo;

TEST(Profile, FreshProfileEmptiesFieldsAndTicksButKeepsPicksAndCodes)
{
    Profile p;
    // Every text field gets a value through its member pointer and every tick is set, so
    // startFreshProfile has something to clear.
    for (const auto& field : ProfileFields)
        p.*field.member = std::string(" value of ") + field.name;
    for (bool& tick : p.ticks)
        tick = true;
    p.Excite_Cat = "Autos ";
    p.TotalSeek_Cat = "Sports/Tenn";
    p.whatUseek_Cat = "typed";
    p.whatUseek_Pick = 2;
    p.AllDeal_Pick = 10;
    p.AllDealCatID = "16";
    p.MSNCategoryID = "1266051";
    p.WhatUseekChk = "x";

    // The expected result is a default Profile plus the kept picker texts, picks and codes: every
    // other field goes back to empty and every tick to false.
    Profile expected;
    expected.Excite_Cat = p.Excite_Cat;
    expected.TotalSeek_Cat = p.TotalSeek_Cat;
    expected.whatUseek_Cat = p.whatUseek_Cat;
    expected.whatUseek_Pick = p.whatUseek_Pick;
    expected.AllDeal_Pick = p.AllDeal_Pick;
    expected.AllDealCatID = p.AllDealCatID;
    expected.MSNCategoryID = p.MSNCategoryID;
    expected.WhatUseekChk = p.WhatUseekChk;

    startFreshProfile(p);
    EXPECT_EQ(p, expected);
}

// The field table names each field by its control and reaches that field:
// the window finds its inputs and fills the profile through it.
TEST(Profile, FieldTableNamesEachFieldInFreshProfileOrder)
{
    const std::vector<std::string> order{
        "Company", "Email",      "First_Name", "Last_Name", "Street", "City",
        "State",   "Zip",        "Country_ID", "Country",   "Phone",  "Fax",
        "Title",   "URL",        "KeyWords",   "Description"};
    std::vector<std::string> names;
    Profile p;
    for (const auto& field : ProfileFields) {
        names.emplace_back(field.name);
        // Each field is filled with its own name, so a pointer to the wrong member shows up as a
        // mismatch with the assignments below.
        p.*field.member = field.name;
    }
    EXPECT_EQ(names, order);

    Profile expected;
    expected.Company = "Company";
    expected.Email = "Email";
    expected.First_Name = "First_Name";
    expected.Last_Name = "Last_Name";
    expected.Street = "Street";
    expected.City = "City";
    expected.State = "State";
    expected.Zip = "Zip";
    expected.Country_ID = "Country_ID";
    expected.Country = "Country";
    expected.Phone = "Phone";
    expected.Fax = "Fax";
    expected.Title = "Title";
    expected.URL = "URL";
    expected.KeyWords = "KeyWords";
    expected.Description = "Description";
    EXPECT_EQ(p, expected);
}

TEST(Profile, FullNameJoinsWithOneBlank)
{
    Profile p;
    // Nothing is trimmed and empty names get no special case: two empty parts still give one
    // blank, and the blanks inside each part are kept.
    EXPECT_EQ(makeFullName(p), " ");
    p.First_Name = " Ann";
    p.Last_Name = "Sample ";
    EXPECT_EQ(makeFullName(p), " Ann Sample ");
}
