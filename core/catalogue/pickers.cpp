/*
 * Describes the pickers: the profile field each one fills, the items it shows and, for the three
 * coded pickers, the category code behind each item. pickerItems returns the list to display, and
 * for AllDeal_Cat, MSN_Cat and whatUseek_Cat that list is taken from a code table.
 * applyCodedPickerChange stores the chosen item's code and its 1-based position in the profile,
 * and codeToItem maps a stored code back to its position, giving 0 when the code is not found.
 * Every list is constexpr static data, so the returned spans stay valid.
 */
#include "core/catalogue/pickers.h"

#include "core/catalogue/totalseek_items.h"

#include <array>
#include <cstddef>

namespace orlavo {

namespace {
// pickerInfo indexes this array by the Picker's numeric value, so each row must stay at its
// enumerator's position.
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

// Item texts go to the engines exactly as written here: the trailing blanks
// are part of the items.

// Languages of Excite, Magellan and Web Crawler.
constexpr std::string_view Languages[] = {
    "English", "Chinese", "Dutch", "French ", "German", "Italian ", "Japanese ", "Norwegian",
    "Portuguese ", "Spanish ", "Swedish ", "Other",
};

// Categories of Excite and Magellan.
constexpr std::string_view CategoryListA[] = {
    "Autos ", "Careers ", "Classifieds/Auctions ", "Computers/Internet ", "Education ",
    "Entertainment ", "Games", "Health ", "Home/Real Estate ", "Lifestyle ", "Local ",
    "Money/Investing ", "News ", "People/Chat ", "Shopping ", "Small Business ", "Sports ",
    "Travel ", "Other",
};

// Categories of Web Crawler: list A, but its "Careers" has no trailing blank.
constexpr auto CategoryListB = [] {
    // std::to_array makes a copy, so changing index 1 here leaves the "Careers " in CategoryListA
    // intact.
    auto list = std::to_array(CategoryListA);
    list[1] = "Careers";
    return list;
}();

constexpr std::string_view JaydeItems[] = {
    "Bus Financial", "Bus General", "Bus Industry", "Bus MLM", "Bus Real Estate", "Canadian Links",
    "Computers", "Directories", "EZines", "Education", "Entertainment", "Food Links", "Free Stuff",
    "Game Sites", "Gardening", "Government", "HTML Support", "Health", "International", "Internet",
    "JavaScript", "Job Sites", "Law", "Literature", "Marketing", "Miscellaneous", "Music Links",
    "News Links", "Non Profit", "Personal", "Reference", "Religion", "Science and Tech",
    "Social Sciences", "Software", "Sports", "Stores and Malls", "Travel", "Web Design",
};

// Business classifications of Yellow Pages.
constexpr std::string_view YellowItems[] = {
    "Business", "Entertainment", "Education", "Internet", "Adult", "MLM", "Other",
};

constexpr std::string_view ShoppingItems[] = {
    "Antiques_and_Collectibles", "Art", "Auto_Supply", "Automotive", "Beauty", "Books", "Business",
    "Business/Banking_and_Finance", "Business/Credit", "Business/General", "Business/MLM",
    "Business/Opportunities", "Catalogs", "Children", "Children/Clothing", "Children/Toys",
    "Christmas", "Clothing", "Clothing/Shoes", "Computer", "Computer/Hardware",
    "Computer/Software", "Electronics", "Food_and_Beverage", "Food_and_Beverage/Wine",
    "Free_Stuff", "Garden_Shops", "Health", "Home_Office", "Home_and_Bath", "Internet",
    "Internet/E_Commerce", "Internet/Site_Promotion", "Internet/Web_Hosting",
    "Internet/Web_Site_Design", "Jewelry", "Magazines", "Music", "Online_Malls", "Pets",
    "Real_Estate", "Specialty_Shops", "Sporting_Goods", "Tobacco", "Travel",
};

// A coded picker's row: the item as listed and the category code it stands for.
struct CodedItem
{
    std::string_view item;
    std::string_view code;
};

// Positions in the picker are 1-based: item 3, "Entertainment", sends code "6".
constexpr CodedItem AllDealCodes[] = {
    {"Business & Economy", "3"},
    {"Computers & Internet", "4"},
    {"Entertainment", "6"},
    {"Health & Fitness", "8"},
    {"News & Media", "9"},
    {"Recreation", "10"},
    {"Reference", "11"},
    {"Regional", "12"},
    {"Society & Culture", "15"},
    {"Shopping", "16"},
    {"Women's Life", "37"},
    {"Teen Interests", "38"},
};

// Ten headings, each followed by its sub-categories ("--"); a heading has a
// code of its own.
constexpr CodedItem MsnCodes[] = {
    {"Entertainment", "1266051"},
    {"--Movies/TV", "1129415"},
    {"--Music", "1082072"},
    {"--Games", "1266850"},
    {"--Celebrities", "1266849"},
    {"--Humor", "1129414"},
    {"--Arts", "1124868"},
    {"Work & Money", "1082064"},
    {"--Finance", "1129417"},
    {"--Jobs", "1082879"},
    {"--Companies", "1266854"},
    {"--Professions", "1124869"},
    {"--Business", "1266853"},
    {"--Industries", "1129418"},
    {"Computing", "1266052"},
    {"--Internet", "1266857"},
    {"--Sales", "1124873"},
    {"--Software", "1124874"},
    {"--Hardware", "1124872"},
    {"--Design", "1124871"},
    {"--Computer Sci", "1129421"},
    {"Shopping", "1082065"},
    {"--Auctions", "1082881"},
    {"--Classifieds", "1124870"},
    {"--Cards/Gifts", "1082882"},
    {"--Online Stores", "1266855"},
    {"--Buying Guides", "1129419"},
    {"Connecting", "1082066"},
    {"--Email", "1124875"},
    {"--Chat", "1266858"},
    {"--Personals", "1129422"},
    {"--Find People", "1266859"},
    {"--Forums", "1083786"},
    {"--Homepages", "1083787"},
    {"Lifestyle", "1082068"},
    {"--Books", "1129426"},
    {"--Sports", "1266867"},
    {"--Auto", "1266862"},
    {"--Hobbies", "1266866"},
    {"--Food/Wine", "1266865"},
    {"--Fashion", "1266864"},
    {"Library", "1129410"},
    {"--Education", "1129429"},
    {"--Reference", "1083791"},
    {"--Society", "1266870"},
    {"--Science", "1083792"},
    {"--Social Science", "1266869"},
    {"--Arts/Humanities", "1129428"},
    {"Travel", "1266846"},
    {"--Destinations", "1124879"},
    {"--Transportation", "1083789"},
    {"--Activities", "1083788"},
    {"--Lodging", "1266868"},
    {"--Reservations", "1129427"},
    {"--Trip Planning", "1083790"},
    {"Personal", "1124865"},
    {"--Health", "1266871"},
    {"--Kids", "1083793"},
    {"--Relationships", "1266873"},
    {"--Home", "1266872"},
    {"--Family", "1124881"},
    {"--Beliefs", "1124880"},
    {"Lookup", "1082067"},
    {"--News", "1129423"},
    {"--What's On", "1129425"},
    {"--Businesses", "1266860"},
    {"--Horoscopes", "1266861"},
    {"--Maps", "1124876"},
    {"--Weather", "1129424"},
};

// The codes are text and are compared exactly by codeToItem.
constexpr CodedItem WhatUseekCodes[] = {
    {"Automotive", "15"},
    {"Business", "40"},
    {"Careers", "67"},
    {"Computer Hardware", "76"},
    {"Computer Programming", "794"},
    {"Electronics", "697"},
    {"Entertainment", "156"},
    {"Family", "840"},
    {"Games", "832"},
    {"Government", "871"},
    {"Health", "170"},
    {"Internet", "725"},
    {"Investing & Finance", "673"},
    {"Music", "742"},
    {"Science & Technology", "272"},
    {"Shopping", "293"},
    {"Sports & Recreation", "323"},
    {"Travel & Leisure", "363"},
};

// The item texts of a code table, for the picker's list.
template <std::size_t N>
constexpr std::array<std::string_view, N> itemsOf(const CodedItem (&table)[N])
{
    // Copies only the item column. Being constexpr, the lists below are static arrays that
    // pickerItems can hand out as spans.
    std::array<std::string_view, N> items{};
    for (std::size_t i = 0; i < N; ++i)
        items[i] = table[i].item;
    return items;
}

constexpr auto AllDealItems = itemsOf(AllDealCodes);
constexpr auto MsnItems = itemsOf(MsnCodes);
constexpr auto WhatUseekItems = itemsOf(WhatUseekCodes);

// Returns the code table of a coded picker and an empty span for every other picker. isCodedPicker
// relies on each of the three tables being non-empty.
std::span<const CodedItem> codeTable(Picker picker)
{
    switch (picker) {
    case Picker::AllDeal_Cat: return AllDealCodes;
    case Picker::MSN_Cat: return MsnCodes;
    case Picker::whatUseek_Cat: return WhatUseekCodes;
    default: return {};
    }
}
} // namespace

std::span<const PickerInfo> allPickers() { return Pickers; }
// No range check: picker must be an enumerator that has a row in Pickers.
const PickerInfo& pickerInfo(Picker picker) { return Pickers[static_cast<std::size_t>(picker)]; }

std::span<const std::string_view> pickerItems(Picker picker)
{
    switch (picker) {
    case Picker::Excite_Lang:
    case Picker::Magellan_Lang:
    case Picker::WebCraw_Lang: return Languages;
    case Picker::Excite_Cat:
    case Picker::Magellan_Cat: return CategoryListA;
    case Picker::WebCraw_Cat: return CategoryListB;
    case Picker::Jayde_Cat: return JaydeItems;
    case Picker::Yellow_Cat: return YellowItems;
    case Picker::Shopping_Cat: return ShoppingItems;
    case Picker::TotalSeek_Cat: return totalSeekItems();
    case Picker::AllDeal_Cat: return AllDealItems;
    case Picker::MSN_Cat: return MsnItems;
    case Picker::whatUseek_Cat: return WhatUseekItems;
    }
    // Reached only for a value outside the listed enumerators, in which case the caller gets an
    // empty list.
    return {};
}

bool isCodedPicker(Picker picker) { return !codeTable(picker).empty(); }

// Returns the profile field that holds the code to send, or nullptr for a picker without codes.
// Callers must check isCodedPicker before using the result.
std::string Profile::*codeOf(Picker picker)
{
    switch (picker) {
    case Picker::AllDeal_Cat: return &Profile::AllDealCatID;
    case Picker::MSN_Cat: return &Profile::MSNCategoryID;
    case Picker::whatUseek_Cat: return &Profile::WhatUseekChk;
    default: return nullptr;
    }
}

// Same pattern for the field that holds the 1-based selected item. applyCodedPickerChange sets
// that field to 0 when no item is selected.
int Profile::*pickOf(Picker picker)
{
    switch (picker) {
    case Picker::AllDeal_Cat: return &Profile::AllDeal_Pick;
    case Picker::MSN_Cat: return &Profile::MSN_Pick;
    case Picker::whatUseek_Cat: return &Profile::whatUseek_Pick;
    default: return nullptr;
    }
}

// item is 1-based: AllDeal_Cat item 1 gives "3", while item 0 or 13 gives an empty view, as does
// any item for a picker without codes.
std::string_view itemToCode(Picker picker, int item)
{
    const auto table = codeTable(picker);
    if (item < 1 || static_cast<std::size_t>(item) > table.size())
        return {};
    return table[static_cast<std::size_t>(item) - 1].code;
}

// Returns the 1-based position of the first row with this code, or 0. For example, MSN_Cat
// "1082072" gives 3, the row "--Music".
int codeToItem(Picker picker, std::string_view code)
{
    // Exact text: "016" or " 16" is not "16". No table holds an empty code.
    const auto table = codeTable(picker);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].code == code)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void applyCodedPickerChange(Profile& profile, Picker picker, int selectedItem)
{
    // This check must come first, because codeOf and pickOf return nullptr for other pickers and
    // dereferencing them would be undefined behaviour.
    if (!isCodedPicker(picker))
        return;
    const std::string_view code = itemToCode(picker, selectedItem);
    if (code.empty()) {
        // Typed text selects no item: the last code stays and goes on being sent.
        profile.*pickOf(picker) = 0;
        return;
    }
    // Constructing a std::string copies the code, so the profile does not depend on the table's
    // storage.
    profile.*codeOf(picker) = std::string(code);
    profile.*pickOf(picker) = selectedItem;
}

} // namespace orlavo
