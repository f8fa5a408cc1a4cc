#include "core/catalogue/engines.h"
#include "core/catalogue/request_fields.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace orlavo;
using F = RequestField;

namespace {

std::vector<int> numbers(std::initializer_list<int> list)
{
    return list;
}

} // namespace

// engines with different templates against fields read off their templates by hand.
TEST(RequestFields, FieldsOfEngines)
{
    struct Case
    {
        int engine;
        std::vector<RequestField> fields;
    };
    const Case cases[] = {
        {1, {F::URL}},                                            // no personal detail
        {4, {F::URL, F::KeyWords}},
        {5, {F::Email, F::URL}},                                  // its own host is no field
        {17, {F::Email, F::First_Name, F::Last_Name, F::URL}},    // the full name: both names
        {20, {F::Email, F::First_Name, F::Last_Name, F::URL}},    // the names one by one
        {21, {F::Email, F::Title, F::URL, F::Description, F::AllDeal_Cat}},
        {30, {F::Email, F::URL, F::whatUseek_Cat}},               // position and code, once
        {25,
         {F::Company, F::Email, F::First_Name, F::Last_Name, F::Street, F::City, F::State, F::Zip,
          F::Country_ID, F::Country, F::Phone, F::Fax, F::Title, F::URL, F::KeyWords,
          F::Description, F::Yellow_Cat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("engine " + std::to_string(c.engine));
        // Expectations are written in template order; fields come in field order.
        std::vector<RequestField> expected = c.fields;
        std::ranges::sort(expected);
        EXPECT_EQ(requestFields(c.engine), expected);
    }

    // Yellow Pages carries the most, and every personal detail there is.
    std::size_t most = 0;
    int widest = 0;
    for (int n = 1; n <= EngineCount; ++n) {
        if (requestFields(n).size() > most) {
            most = requestFields(n).size();
            widest = n;
        }
    }
    EXPECT_EQ(widest, 25);
    EXPECT_EQ(most, 17u);
    EXPECT_THROW(requestFields(0), std::out_of_range);
    EXPECT_THROW(requestFields(33), std::out_of_range);
}

// The fields are those whose values the builder puts into the request: each
// field filled with its own mark, a request holds a field's mark exactly when
// the field is listed for its engine.
TEST(RequestFields, AgreeWithTheBuiltRequests)
{
    Profile profile;
    auto mark = [](RequestField field) {
        return "ZQ" + std::to_string(static_cast<int>(field)) + "QZ";
    };
    for (RequestField field : allRequestFields())
        profileText(profile, field) = mark(field);
    // The coded pickers send their codes, not their texts.
    profile.AllDealCatID = mark(F::AllDeal_Cat);
    profile.MSNCategoryID = mark(F::MSN_Cat);
    profile.WhatUseekChk = mark(F::whatUseek_Cat);
    profile.AllDeal_Cat = profile.MSN_Cat = profile.whatUseek_Cat = "not sent";

    const RequestTable requests = buildRequests(profile, makeFullName(profile), defaultHosts());
    for (int n = 1; n <= EngineCount; ++n) {
        const std::vector<RequestField> listed = requestFields(n);
        for (RequestField field : allRequestFields()) {
            SCOPED_TRACE("engine " + std::to_string(n) + ", " + std::string(fieldLabel(field)));
            const bool sent = requests[n].submitUrl.find(mark(field)) != std::string::npos;
            EXPECT_EQ(sent, std::ranges::find(listed, field) != listed.end());
        }
    }
}

TEST(RequestFields, PersonalAreTheContactDetails)
{
    std::vector<RequestField> personal;
    for (RequestField field : allRequestFields()) {
        if (isPersonal(field))
            personal.push_back(field);
    }
    EXPECT_EQ(personal, (std::vector<RequestField>{F::Company, F::Email, F::First_Name,
                                                   F::Last_Name, F::Street, F::City, F::State,
                                                   F::Zip, F::Country_ID, F::Country, F::Phone,
                                                   F::Fax}));
    EXPECT_EQ(fieldLabel(F::Email), "E-mail address");
    EXPECT_EQ(allRequestFields().size(), 29u);
}

TEST(RequestFields, SummaryOverTheTickedEngines)
{
    ByEngine<bool> ticked;
    EXPECT_TRUE(std::ranges::all_of(summariseFields(ticked),
                                    [](const FieldSummary& s) { return s.engines.empty(); }));

    for (int n : {1, 17, 25, 30})
        ticked[n] = true;
    const std::vector<FieldSummary> summary = summariseFields(ticked);
    ASSERT_EQ(summary.size(), allRequestFields().size());
    auto of = [&](RequestField field) { return summary[static_cast<std::size_t>(field)]; };
    EXPECT_EQ(of(F::Email), (FieldSummary{F::Email, numbers({17, 25, 30})}));
    EXPECT_EQ(of(F::First_Name).engines, numbers({17, 25}));
    EXPECT_EQ(of(F::Last_Name).engines, numbers({17, 25}));
    EXPECT_EQ(of(F::Phone).engines, numbers({25}));
    EXPECT_EQ(of(F::URL).engines, numbers({1, 17, 25, 30}));
    EXPECT_EQ(of(F::whatUseek_Cat).engines, numbers({30}));
    EXPECT_EQ(of(F::Excite_Cat).engines, numbers({}));
    for (std::size_t i = 0; i < summary.size(); ++i)
        EXPECT_EQ(summary[i].field, allRequestFields()[i]);
}
