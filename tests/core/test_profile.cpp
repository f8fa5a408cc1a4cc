#include "core/profile.h"

#include <gtest/gtest.h>

using namespace orlavo;

TEST(Profile, FreshProfileEmptiesFieldsAndTicksButKeepsPicksAndCodes)
{
    Profile p;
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

TEST(Profile, SixteenFieldsInFreshProfileOrder)
{
    ASSERT_EQ(std::size(ProfileFields), 16u);
    EXPECT_STREQ(ProfileFields[0].name, "Company");
    EXPECT_STREQ(ProfileFields[9].name, "Country");
    EXPECT_STREQ(ProfileFields[15].name, "Description");
}

TEST(Profile, FullNameJoinsWithOneBlank)
{
    Profile p;
    EXPECT_EQ(makeFullName(p), " ");
    p.First_Name = " Ann";
    p.Last_Name = "Sample ";
    EXPECT_EQ(makeFullName(p), " Ann Sample ");
}
