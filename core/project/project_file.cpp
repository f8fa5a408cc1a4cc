#include "core/project/project_file.h"

#include "core/catalogue/pickers.h"

#include <string>

namespace orlavo {

namespace {

constexpr const char* TickSection = "CheckBox";

std::string tickKey(int engine) { return "CheckBox" + std::to_string(engine); }

// The 29 text keys after the 32 ticks, in file order: the writer writes and
// the reader reads them in this order.
struct TextKey
{
    const char* section;
    const char* key;
    std::string Profile::*member;
};
constexpr TextKey TextKeys[] = {
    {"User Info", "Title", &Profile::Title},
    {"User Info", "URL", &Profile::URL},
    {"User Info", "KeyWords", &Profile::KeyWords},
    {"User Info", "Description", &Profile::Description},
    {"User Info", "Company", &Profile::Company},
    {"User Info", "Email", &Profile::Email},
    {"User Info", "First Name", &Profile::First_Name},
    {"User Info", "Last Name", &Profile::Last_Name},
    {"User Info", "Country ID", &Profile::Country_ID},
    {"User Info", "Country", &Profile::Country},
    {"User Info", "City", &Profile::City},
    {"User Info", "Zip", &Profile::Zip},
    {"User Info", "State", &Profile::State},
    {"User Info", "Street", &Profile::Street},
    {"User Info", "Phone", &Profile::Phone},
    {"User Info", "Fax", &Profile::Fax},
    {"Excite", "Language", &Profile::Excite_Lang},
    {"Excite", "Category", &Profile::Excite_Cat},
    {"Magellan", "Language", &Profile::Magellan_Lang},
    {"Magellan", "Category", &Profile::Magellan_Cat},
    {"Yellow", "Category", &Profile::Yellow_Cat},
    {"Shopping", "Category", &Profile::Shopping_Cat},
    {"WebCraw", "Language", &Profile::WebCraw_Lang},
    {"WebCraw", "Category", &Profile::WebCraw_Cat},
    {"Jayde", "Category", &Profile::Jayde_Cat},
    {"TotalSeek", "Category", &Profile::TotalSeek_Cat},
    {"MSN", "Category", &Profile::MSNCategoryID},
    {"AllDeal", "Category", &Profile::AllDealCatID},
    {"whatUseek", "Category", &Profile::WhatUseekChk},
};
static_assert(EngineCount + std::size(TextKeys) == 61);

// The coded pickers in the order a load shows their codes.
constexpr Picker CodedPickers[] = {Picker::AllDeal_Cat, Picker::MSN_Cat, Picker::whatUseek_Cat};

// Selects the item whose code the picker's code variable holds, or clears the
// picker when no item has that code; the code itself stays as read.
void showCode(Profile& profile, Picker picker)
{
    const int item = codeToItem(picker, profile.*codeOf(picker));
    const auto items = pickerItems(picker);
    std::string& text = profile.*pickerInfo(picker).text;
    if (item >= 1 && static_cast<std::size_t>(item) <= items.size()) {
        text = items[static_cast<std::size_t>(item - 1)];
        profile.*pickOf(picker) = item;
    } else {
        text.clear();
        profile.*pickOf(picker) = 0;
    }
}

} // namespace

void writeProfile(IniFile& ini, const Profile& profile)
{
    for (int n = 1; n <= EngineCount; ++n)
        ini.writeInteger(TickSection, tickKey(n), profile.ticks[n] ? 1 : 0);
    for (const TextKey& k : TextKeys)
        ini.writeString(k.section, k.key, profile.*k.member);
    indexnow::writeProjectSettings(ini, profile.indexNow);
    google::writeProjectSettings(ini, profile.google);
}

void readProfile(IniFile& ini, Profile& profile, EngineTable& engines)
{
    // The file sets every item of the profile. It is read into a new one
    // first, so a read error changes nothing.
    Profile loaded;
    ByEngine<long long> LoadedTicks;
    for (int n = 1; n <= EngineCount; ++n)
        LoadedTicks[n] = ini.readInteger(TickSection, tickKey(n), 0);
    for (const TextKey& k : TextKeys)
        loaded.*k.member = ini.readString(k.section, k.key, "");
    loaded.indexNow = indexnow::readProjectSettings(ini);
    loaded.google = google::readProjectSettings(ini);

    for (Picker picker : CodedPickers)
        showCode(loaded, picker);
    for (int n = 1; n <= EngineCount; ++n)
        loaded.ticks[n] = LoadedTicks[n] == 1;

    profile = std::move(loaded);
    for (int n = 1; n <= EngineCount; ++n)
        engines[n].selected = profile.ticks[n];
}

void writeProjectFile(const std::filesystem::path& file, const Profile& profile)
{
    IniFile ini(file);
    try {
        writeProfile(ini, profile);
    } catch (const FileError& error) {
        // Some other kind of file is not overwritten, and says so.
        if (error.isNotProjectFile())
            throw;
        // The old content, which the new one keeps, could not be read.
        throw FileError::unableToWrite(file);
    }
    ini.updateFile(Flush::ToDisk);
}

void readProjectFile(const std::filesystem::path& file, Profile& profile, EngineTable& engines)
{
    IniFile ini(file);
    readProfile(ini, profile, engines);
}

} // namespace orlavo
