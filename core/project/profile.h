#pragma once

#include "core/google/project_settings.h"
#include "core/indexnow/project_settings.h"
#include "core/catalogue/numbered_table.h"

#include <string>

namespace orlavo {

// The submission profile: what the main window's controls hold. Texts are
// UTF-8, kept exactly as typed; multi-line texts hold CR LF line breaks.
struct Profile
{
    // Contact Info page
    std::string Company;
    std::string Email;
    std::string First_Name;
    std::string Last_Name;
    std::string Street;
    std::string City;
    std::string State;
    std::string Zip;
    std::string Country_ID;
    std::string Country;
    std::string Phone;
    std::string Fax;

    // Site Info page
    std::string Title;
    std::string URL;
    std::string KeyWords;
    std::string Description;

    // Engine ticks as the check-boxes show them.
    ByEngine<bool> ticks;

    // Texts of the thirteen option pickers.
    std::string Excite_Lang;
    std::string Excite_Cat;
    std::string Yellow_Cat;
    std::string Shopping_Cat;
    std::string Magellan_Lang;
    std::string Magellan_Cat;
    std::string WebCraw_Lang;
    std::string WebCraw_Cat;
    std::string Jayde_Cat;
    std::string AllDeal_Cat;
    std::string TotalSeek_Cat;
    std::string MSN_Cat;
    std::string whatUseek_Cat;

    // Picked item of each coded picker, counted from 1; 0 when none is picked.
    int AllDeal_Pick = 0;
    int MSN_Pick = 0;
    int whatUseek_Pick = 0;

    // Category codes: decimal digits, or empty.
    std::string AllDealCatID;
    std::string MSNCategoryID;
    std::string WhatUseekChk;

    // IndexNow choices, in a section of their own.
    indexnow::ProjectSettings indexNow;
    // The Search Console property, in a section of its own.
    google::ProjectSettings google;

    bool operator==(const Profile&) const = default;
};

// The sixteen contact and site fields in the order a fresh profile empties them.
struct ProfileField
{
    const char* name;
    std::string Profile::*member;
};
inline constexpr ProfileField ProfileFields[] = {
    {"Company", &Profile::Company},       {"Email", &Profile::Email},
    {"First_Name", &Profile::First_Name}, {"Last_Name", &Profile::Last_Name},
    {"Street", &Profile::Street},         {"City", &Profile::City},
    {"State", &Profile::State},           {"Zip", &Profile::Zip},
    {"Country_ID", &Profile::Country_ID}, {"Country", &Profile::Country},
    {"Phone", &Profile::Phone},           {"Fax", &Profile::Fax},
    {"Title", &Profile::Title},           {"URL", &Profile::URL},
    {"KeyWords", &Profile::KeyWords},     {"Description", &Profile::Description},
};

// Starts a fresh profile: empties the sixteen fields, clears every tick and
// the IndexNow and Search Console choices.
// Picker texts, picks and category codes are kept.
void startFreshProfile(Profile& profile);

// First_Name, one blank, Last_Name: the name sent to several engines.
std::string makeFullName(const Profile& profile);

} // namespace orlavo
