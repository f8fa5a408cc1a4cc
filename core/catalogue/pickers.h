#pragma once

#include "core/project/profile.h"

#include <span>
#include <string>
#include <string_view>

namespace orlavo {

// The thirteen option pickers, in the order the option box hides and clears them.
enum class Picker {
    Excite_Lang,
    Excite_Cat,
    Yellow_Cat,
    Shopping_Cat,
    Magellan_Lang,
    Magellan_Cat,
    WebCraw_Lang,
    WebCraw_Cat,
    Jayde_Cat,
    AllDeal_Cat,
    TotalSeek_Cat,
    MSN_Cat,
    whatUseek_Cat,
};
inline constexpr int PickerCount = 13;

struct PickerInfo
{
    Picker picker;
    const char* name;                 // control name, e.g. "Excite_Cat"
    std::string Profile::*text;       // the picker's text in the profile
};

// All thirteen pickers in the order of the enum.
std::span<const PickerInfo> allPickers();
const PickerInfo& pickerInfo(Picker picker);

// The picker's list items, in display order (item 1 first).
std::span<const std::string_view> pickerItems(Picker picker);

// The three coded pickers and their category codes.
bool isCodedPicker(Picker picker);
// The profile's code variable of a coded picker (AllDealCatID, MSNCategoryID, WhatUseekChk).
std::string Profile::*codeOf(Picker picker);
// The profile's picked position of a coded picker (AllDeal_Pick, MSN_Pick, whatUseek_Pick).
int Profile::*pickOf(Picker picker);

// The code of item number `item` (from 1) of a coded picker; empty when out of range.
std::string_view itemToCode(Picker picker, int item);
// The number (from 1) of the first item whose code equals `code` exactly; 0 for none.
int codeToItem(Picker picker, std::string_view code);

// A coded picker's change: with an item selected (item >= 1) its code becomes the
// profile's code and the item the profile's pick; with none selected (item 0, or a
// number outside the list) the pick becomes 0 and the code stays as it was.
// Text pickers have no code: nothing changes.
void applyCodedPickerChange(Profile& profile, Picker picker, int selectedItem);

} // namespace orlavo
