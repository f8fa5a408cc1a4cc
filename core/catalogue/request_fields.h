#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/project/profile.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// A profile field that a request can carry. The contact details come first and
// are the personal ones; the others describe the site.
enum class RequestField {
    Company,
    Email,
    First_Name,
    Last_Name,
    Street,
    City,
    State,
    Zip,
    Country_ID,
    Country,
    Phone,
    Fax,
    Title,
    URL,
    KeyWords,
    Description,
    Excite_Lang,
    Excite_Cat,
    Magellan_Lang,
    Magellan_Cat,
    WebCraw_Lang,
    WebCraw_Cat,
    Jayde_Cat,
    Yellow_Cat,
    Shopping_Cat,
    TotalSeek_Cat,
    AllDeal_Cat,
    MSN_Cat,
    whatUseek_Cat,
};

// Every field, in the order of the enum.
std::span<const RequestField> allRequestFields();

// The field's name for people ("E-mail address").
std::string_view fieldLabel(RequestField field);
// A detail about the person behind the site rather than about the site.
bool isPersonal(RequestField field);
// The field's text in the profile (a picker's text for a category).
const std::string& profileText(const Profile& profile, RequestField field);
std::string& profileText(Profile& profile, RequestField field);

// The fields engine `number`'s request carries, each once, in the order of the
// enum, read from the engine's request template: the full name carries both
// names, a category code and the whatUseek position carry their picker.
std::vector<RequestField> requestFields(int number);

// Which of the ticked engines carry a field, in engine order.
struct FieldSummary
{
    RequestField field;
    std::vector<int> engines;

    bool operator==(const FieldSummary&) const = default;
};

// One summary per field, in the order of the enum, over the ticked engines.
std::vector<FieldSummary> summariseFields(const ByEngine<bool>& ticked);

} // namespace orlavo
