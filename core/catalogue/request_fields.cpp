/*
 * Describes each field a request can carry (its label, whether it is personal, and the Profile
 * member holding its text) in the Fields table, which is indexed by the enum's value. The
 * accessors reach that table through info(). requestFields reads an engine's request placeholders
 * and maps them to fields through PlaceholderFields. summariseFields then groups the ticked
 * engines under each field.
 */
#include "core/catalogue/request_fields.h"

#include "core/catalogue/engines.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace orlavo {

namespace {

// One row of Fields; text is a pointer to a Profile member, so profileText can read or write any
// field through the same row.
struct FieldInfo
{
    RequestField field;
    std::string_view label;
    bool personal;
    std::string Profile::*text;
};

// Every field, in the order of the enum: the Contact Info page's details are personal.
constexpr FieldInfo Fields[] = {
    {RequestField::Company, "Organization", true, &Profile::Company},
    {RequestField::Email, "E-mail address", true, &Profile::Email},
    {RequestField::First_Name, "First name", true, &Profile::First_Name},
    {RequestField::Last_Name, "Last name", true, &Profile::Last_Name},
    {RequestField::Street, "Street", true, &Profile::Street},
    {RequestField::City, "City", true, &Profile::City},
    {RequestField::State, "State", true, &Profile::State},
    {RequestField::Zip, "Zip", true, &Profile::Zip},
    {RequestField::Country_ID, "Country ID", true, &Profile::Country_ID},
    {RequestField::Country, "Country", true, &Profile::Country},
    {RequestField::Phone, "Phone", true, &Profile::Phone},
    {RequestField::Fax, "Fax", true, &Profile::Fax},
    {RequestField::Title, "Site title", false, &Profile::Title},
    {RequestField::URL, "Site address", false, &Profile::URL},
    {RequestField::KeyWords, "Key words", false, &Profile::KeyWords},
    {RequestField::Description, "Description", false, &Profile::Description},
    {RequestField::Excite_Lang, "Excite language", false, &Profile::Excite_Lang},
    {RequestField::Excite_Cat, "Excite category", false, &Profile::Excite_Cat},
    {RequestField::Magellan_Lang, "Magellan language", false, &Profile::Magellan_Lang},
    {RequestField::Magellan_Cat, "Magellan category", false, &Profile::Magellan_Cat},
    {RequestField::WebCraw_Lang, "Web Crawler language", false, &Profile::WebCraw_Lang},
    {RequestField::WebCraw_Cat, "Web Crawler category", false, &Profile::WebCraw_Cat},
    {RequestField::Jayde_Cat, "Jayde category", false, &Profile::Jayde_Cat},
    {RequestField::Yellow_Cat, "Yellow Pages classification", false, &Profile::Yellow_Cat},
    {RequestField::Shopping_Cat, "Worldshopping category", false, &Profile::Shopping_Cat},
    {RequestField::TotalSeek_Cat, "Total SEEK category", false, &Profile::TotalSeek_Cat},
    {RequestField::AllDeal_Cat, "AllDeal category", false, &Profile::AllDeal_Cat},
    {RequestField::MSN_Cat, "MSN category", false, &Profile::MSN_Cat},
    {RequestField::whatUseek_Cat, "whatUseek category", false, &Profile::whatUseek_Cat},
};

// Built at compile time from Fields, so allRequestFields can return a span over static storage;
// because of the check below, it lists the enum in order.
constexpr auto AllFields = [] {
    std::array<RequestField, std::size(Fields)> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = Fields[i].field;
    return all;
}();

// info() indexes Fields by the enum's value, so row i must hold the field whose value is i; a
// moved or missing row would give another field's label and text, and the static_assert stops the
// build instead.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < std::size(Fields); ++i) {
        if (static_cast<std::size_t>(Fields[i].field) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "Fields must follow the order of RequestField");

// The field a request placeholder carries. A placeholder may carry more than
// one field (the full name) and appear in several rows.
struct Carries
{
    std::string_view placeholder;
    RequestField field;
};

// Every row is checked against each placeholder, so one name may mark several fields ("FullName"
// marks both First_Name and Last_Name), and several names may mark one ("WhatUseekChk" and
// "whatUseekPos" both mark whatUseek_Cat). Names compare exactly, case included.
constexpr Carries PlaceholderFields[] = {
    {"Company", RequestField::Company},
    {"Email", RequestField::Email},
    {"First_Name", RequestField::First_Name},
    {"Last_Name", RequestField::Last_Name},
    {"FullName", RequestField::First_Name},
    {"FullName", RequestField::Last_Name},
    {"Street", RequestField::Street},
    {"City", RequestField::City},
    {"State", RequestField::State},
    {"Zip", RequestField::Zip},
    {"Country_ID", RequestField::Country_ID},
    {"Country", RequestField::Country},
    {"Phone", RequestField::Phone},
    {"Fax", RequestField::Fax},
    {"Title", RequestField::Title},
    {"URL", RequestField::URL},
    {"KeyWords", RequestField::KeyWords},
    {"Description", RequestField::Description},
    {"Excite_Lang", RequestField::Excite_Lang},
    {"Excite_Cat", RequestField::Excite_Cat},
    {"Magellan_Lang", RequestField::Magellan_Lang},
    {"Magellan_Cat", RequestField::Magellan_Cat},
    {"WebCraw_Lang", RequestField::WebCraw_Lang},
    {"WebCraw_Cat", RequestField::WebCraw_Cat},
    {"Jayde_Cat", RequestField::Jayde_Cat},
    {"Yellow_Cat", RequestField::Yellow_Cat},
    {"Shopping_Cat", RequestField::Shopping_Cat},
    {"TotalSeek_Cat", RequestField::TotalSeek_Cat},
    {"AllDealCatID", RequestField::AllDeal_Cat},
    {"MSNCategoryID", RequestField::MSN_Cat},
    {"WhatUseekChk", RequestField::whatUseek_Cat},
    {"whatUseekPos", RequestField::whatUseek_Cat},
};

// Placeholders that carry nothing of the profile.
constexpr std::string_view NoField[] = {"HOST"};

// A value outside the enum, such as static_cast<RequestField>(29), throws out_of_range with the
// index in its message instead of reading past the table.
const FieldInfo& info(RequestField field)
{
    const auto index = static_cast<std::size_t>(field);
    if (index >= std::size(Fields))
        throw std::out_of_range("request field " + std::to_string(index));
    return Fields[index];
}

} // namespace

std::span<const RequestField> allRequestFields()
{
    return AllFields;
}

std::string_view fieldLabel(RequestField field)
{
    return info(field).label;
}

bool isPersonal(RequestField field)
{
    return info(field).personal;
}

const std::string& profileText(const Profile& profile, RequestField field)
{
    return profile.*(info(field).text);
}

// The non-const overload returns a writable reference, so callers change the profile's own string.
std::string& profileText(Profile& profile, RequestField field)
{
    return profile.*(info(field).text);
}

// Marks go into carried, indexed by the enum's value, so a field marked by several placeholders or
// by a repeated one is listed once. The result follows the order of Fields, not of the template: a
// template with "FullName" then "Email" yields Email (1), First_Name (2), Last_Name (3).
std::vector<RequestField> requestFields(int number)
{
    std::array<bool, std::size(Fields)> carried{};
    for (std::string_view name : requestPlaceholders(number)) {
        // Names in NoField, such as "HOST", count as known but mark no field.
        bool known = std::ranges::find(NoField, name) != std::end(NoField);
        for (const Carries& row : PlaceholderFields) {
            if (row.placeholder == name) {
                carried[static_cast<std::size_t>(row.field)] = true;
                known = true;
            }
        }
        // A new placeholder must be told here which field it carries.
        if (!known)
            throw std::logic_error("request placeholder with no field: " + std::string(name));
    }
    std::vector<RequestField> fields;
    for (const FieldInfo& field : Fields) {
        if (carried[static_cast<std::size_t>(field.field)])
            fields.push_back(field.field);
    }
    return fields;
}

// summary gets one entry per row of Fields, so summary[value of field] is that field's entry.
// Engines run from 1 to EngineCount and unticked ones are skipped, so each list is ascending. A
// field that no ticked engine carries keeps an empty list, and an error from requestFields
// propagates.
std::vector<FieldSummary> summariseFields(const ByEngine<bool>& ticked)
{
    std::vector<FieldSummary> summary;
    for (const FieldInfo& field : Fields)
        summary.push_back({field.field, {}});
    for (int n = 1; n <= EngineCount; ++n) {
        if (!ticked[n])
            continue;
        for (RequestField field : requestFields(n))
            summary[static_cast<std::size_t>(field)].engines.push_back(n);
    }
    return summary;
}

} // namespace orlavo
