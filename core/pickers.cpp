/*
 * Holds one PickerInfo per Picker in a fixed table, giving each its name and the Profile member it
 * sets. pickerInfo indexes the table by the picker's enum value, so the entries must stand in the
 * order of those values. Three pickers are coded: isCodedPicker names them, and for exactly these
 * three codeOf and pickOf return the Profile members that hold the code and the pick. Every other
 * picker gets nullptr from both.
 */
#include "core/pickers.h"

#include <array>

namespace orlavo {

namespace {
// The array's size is PickerCount, so an entry beyond that count fails to compile.
constexpr std::array<PickerInfo, PickerCount> Pickers{{
    {Picker::Excite_Lang, "Excite_Lang", &Profile::Excite_Lang},
    {Picker::Excite_Cat, "Excite_Cat", &Profile::Excite_Cat},
    {Picker::Yellow_Cat, "Yellow_Cat", &Profile::Yellow_Cat},
    {Picker::Shopping_Cat, "Shopping_Cat", &Profile::Shopping_Cat},
    {Picker::Magellan_Lang, "Magellan_Lang", &Profile::Magellan_Lang},
    {Picker::Magellan_Cat, "Magellan_Cat", &Profile::Magellan_Cat},
    {Picker::WebCraw_Lang, "WebCraw_Lang", &Profile::WebCraw_Lang},
    {Picker::WebCraw_Cat, "WebCraw_Cat", &Profile::WebCraw_Cat},
    {Picker::Jayde_Cat, "Jayde_Cat", &Profile::Jayde_Cat},
    {Picker::AllDeal_Cat, "AllDeal_Cat", &Profile::AllDeal_Cat},
    {Picker::TotalSeek_Cat, "TotalSeek_Cat", &Profile::TotalSeek_Cat},
    {Picker::MSN_Cat, "MSN_Cat", &Profile::MSN_Cat},
    {Picker::whatUseek_Cat, "whatUseek_Cat", &Profile::whatUseek_Cat},
}};
} // namespace

std::span<const PickerInfo> allPickers() { return Pickers; }
const PickerInfo& pickerInfo(Picker picker) { return Pickers[static_cast<std::size_t>(picker)]; }

// TODO(pickers): item lists and code tables.
std::span<const std::string_view> pickerItems(Picker) { return {}; }
// The same three that codeOf and pickOf map; checking this first avoids their nullptr results.
bool isCodedPicker(Picker picker)
{
    return picker == Picker::AllDeal_Cat || picker == Picker::MSN_Cat
        || picker == Picker::whatUseek_Cat;
}
std::string Profile::*codeOf(Picker picker)
{
    switch (picker) {
    case Picker::AllDeal_Cat: return &Profile::AllDealCatID;
    case Picker::MSN_Cat: return &Profile::MSNCategoryID;
    case Picker::whatUseek_Cat: return &Profile::WhatUseekChk;
    default: return nullptr;
    }
}
int Profile::*pickOf(Picker picker)
{
    switch (picker) {
    case Picker::AllDeal_Cat: return &Profile::AllDeal_Pick;
    case Picker::MSN_Cat: return &Profile::MSN_Pick;
    case Picker::whatUseek_Cat: return &Profile::whatUseek_Pick;
    default: return nullptr;
    }
}
std::string_view itemToCode(Picker, int) { return {}; }
int codeToItem(Picker, std::string_view) { return 0; }
void applyCodedPickerChange(Profile&, Picker, int) {}

} // namespace orlavo
