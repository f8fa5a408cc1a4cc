/*
 * Supplies three fixed country lists: the codes of the Country_ID picker, the names of the Country
 * picker and the text of the country ID window. The codes and the window text are both derived at
 * compile time from one table of code and name pairs, so changing an entry there changes both. The
 * picker's names are a separate list kept by hand. The accessors return views into static arrays,
 * so their results stay valid for the whole program and need no copying.
 */
#include "core/catalogue/countries.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace orlavo {

namespace {
// One row of the window: a two-letter code and the window's name for it. Both view string
// literals, which lets the table be constexpr.
struct CountryEntry
{
    std::string_view code;
    std::string_view name;
};

// The entries of the country ID window, ordered by name. The names are the
// window's own and differ from the Country picker's.
constexpr CountryEntry ReferenceEntries[] = {
    {"AF", "Afghanistan"}, {"AL", "Albania"}, {"DZ", "Algeria"}, {"AS", "American Samoa"},
    {"AD", "Andorra"}, {"AO", "Angola"}, {"AI", "Anguilla"}, {"AQ", "Antarctica"},
    {"AG", "Antigua and Barbuda"}, {"AR", "Argentina"}, {"AM", "Armenia"}, {"AW", "Aruba"},
    {"AU", "Australia"}, {"AT", "Austria"}, {"AZ", "Azerbaijan"}, {"BS", "Bahamas"},
    {"BH", "Bahrain"}, {"BD", "Bangladesh"}, {"BB", "Barbados"}, {"BY", "Belarus"},
    {"BE", "Belgium"}, {"BZ", "Belize"}, {"BJ", "Benin"}, {"BM", "Bermuda"}, {"BT", "Bhutan"},
    {"BO", "Bolivia"}, {"BA", "Bosnia and Herzegovina"}, {"BW", "Botswana"},
    {"BV", "Bouvet Island"}, {"BR", "Brazil"}, {"IO", "British Indian Ocean Territory"},
    {"BN", "Brunei Darussalam"}, {"BG", "Bulgaria"}, {"BF", "Burkina Faso"}, {"BI", "Burundi"},
    {"KH", "Cambodia"}, {"CM", "Cameroon"}, {"CA", "Canada"}, {"CV", "Cape Verde"},
    {"KY", "Cayman Islands"}, {"CF", "Central African Republic"}, {"TD", "Chad"}, {"CL", "Chile"},
    {"CN", "China"}, {"CX", "Christmas Island"}, {"CC", "Cocos (Keeling Islands)"},
    {"CO", "Colombia"}, {"KM", "Comoros"}, {"CG", "Congo"}, {"CK", "Cook Islands"},
    {"CR", "Costa Rica"}, {"CI", "Cote D'Ivoire (Ivory Coast)"}, {"HR", "Croatia (Hrvatska)"},
    {"CU", "Cuba"}, {"CY", "Cyprus"}, {"CZ", "Czech Republic"}, {"DK", "Denmark"},
    {"DJ", "Djibouti"}, {"DM", "Dominica"}, {"DO", "Dominican Republic"}, {"TP", "East Timor"},
    {"EC", "Ecuador"}, {"EG", "Egypt"}, {"SV", "El Salvador"}, {"GQ", "Equatorial Guinea"},
    {"ER", "Eritrea"}, {"EE", "Estonia"}, {"ET", "Ethiopia"},
    {"FK", "Falkland Islands (Malvinas)"}, {"FO", "Faroe Islands"}, {"FJ", "Fiji"},
    {"FI", "Finland"}, {"FR", "France"}, {"FX", "France, Metropolitan"}, {"GF", "French Guiana"},
    {"PF", "French Polynesia"}, {"TF", "French Southern Territories"}, {"GA", "Gabon"},
    {"GM", "Gambia"}, {"GE", "Georgia"}, {"DE", "Germany"}, {"GH", "Ghana"}, {"GI", "Gibraltar"},
    {"GR", "Greece"}, {"GL", "Greenland"}, {"GD", "Grenada"}, {"GP", "Guadeloupe"}, {"GU", "Guam"},
    {"GT", "Guatemala"}, {"GN", "Guinea"}, {"GW", "Guinea-Bissau"}, {"GY", "Guyana"},
    {"HT", "Haiti"}, {"HM", "Heard and McDonald Islands"}, {"HN", "Honduras"}, {"HK", "Hong Kong"},
    {"HU", "Hungary"}, {"IS", "Iceland"}, {"IN", "India"}, {"ID", "Indonesia"}, {"IR", "Iran"},
    {"IQ", "Iraq"}, {"IE", "Ireland"}, {"IL", "Israel"}, {"IT", "Italy"}, {"JM", "Jamaica"},
    {"JP", "Japan"}, {"JO", "Jordan"}, {"KZ", "Kazakhstan"}, {"KE", "Kenya"}, {"KI", "Kiribati"},
    {"KP", "Korea (North) (People's Republic)"}, {"KR", "Korea (South) (Republic)"},
    {"KW", "Kuwait"}, {"KG", "Kyrgyzstan (Kyrgyz Republic)"}, {"LA", "Laos"}, {"LV", "Latvia"},
    {"LB", "Lebanon"}, {"LS", "Lesotho"}, {"LR", "Liberia"}, {"LY", "Libya"},
    {"LI", "Liechtenstein"}, {"LT", "Lithuania"}, {"LU", "Luxembourg"}, {"MO", "Macau"},
    {"MK", "Macedonia"}, {"MG", "Madagascar"}, {"MW", "Malawi"}, {"MY", "Malaysia"},
    {"MV", "Maldives"}, {"ML", "Mali"}, {"MT", "Malta"}, {"MH", "Marshall Islands"},
    {"MQ", "Martinique"}, {"MR", "Mauritania"}, {"MU", "Mauritius"}, {"YT", "Mayotte"},
    {"MX", "Mexico"}, {"FM", "Micronesia"}, {"MD", "Moldova"}, {"MC", "Monaco"},
    {"MN", "Mongolia"}, {"MS", "Montserrat"}, {"MA", "Morocco"}, {"MZ", "Mozambique"},
    {"MM", "Myanmar"}, {"NA", "Namibia"}, {"NR", "Nauru"}, {"NP", "Nepal"}, {"NL", "Netherlands"},
    {"AN", "Netherlands Antilles"}, {"NT", "Neutral Zone (Saudia Arabia/Iraq)"},
    {"NC", "New Caledonia"}, {"NZ", "New Zealand"}, {"NI", "Nicaragua"}, {"NE", "Niger"},
    {"NG", "Nigeria"}, {"NU", "Niue"}, {"NF", "Norfolk Island"},
    {"MP", "Northern Mariana Islands"}, {"NO", "Norway"}, {"OM", "Oman"}, {"PK", "Pakistan"},
    {"PW", "Palau"}, {"PA", "Panama"}, {"PG", "Papua New Guinea"}, {"PY", "Paraguay"},
    {"PE", "Peru"}, {"PH", "Philippines"}, {"PN", "Pitcairn"}, {"PL", "Poland"},
    {"PT", "Portugal"}, {"PR", "Puerto Rico"}, {"QA", "Qatar"}, {"RE", "Reunion"},
    {"RO", "Romania"}, {"RU", "Russian Federation"}, {"RW", "Rwanda"},
    {"GS", "S. Georgia and S. Sandwich Isls."}, {"KN", "Saint Kitts and Nevis"},
    {"LC", "Saint Lucia"}, {"VC", "Saint Vincent and The Grenadines"}, {"WS", "Samoa"},
    {"SM", "San Marino"}, {"ST", "Sao Tome and Principe"}, {"SA", "Saudi Arabia"},
    {"SN", "Senegal"}, {"SC", "Seychelles"}, {"SL", "Sierra Leone"}, {"SG", "Singapore"},
    {"SK", "Slovakia (Slovak Republic)"}, {"SI", "Slovenia"}, {"SB", "Solomon Islands"},
    {"SO", "Somalia"}, {"ZA", "South Africa"}, {"SU", "Soviet Union (former)"}, {"ES", "Spain"},
    {"LK", "Sri Lanka"}, {"SH", "St. Helena"}, {"PM", "St. Pierre and Miquelon"}, {"SD", "Sudan"},
    {"SR", "Suriname"}, {"SJ", "Svalbard and Jan Mayen Islands"}, {"SZ", "Swaziland"},
    {"SE", "Sweden"}, {"CH", "Switzerland"}, {"SY", "Syria"}, {"TW", "Taiwan"},
    {"TJ", "Tajikistan"}, {"TZ", "Tanzania"}, {"TH", "Thailand"}, {"TG", "Togo"},
    {"TK", "Tokelau"}, {"TO", "Tonga"}, {"TT", "Trinidad and Tobago"}, {"TN", "Tunisia"},
    {"TR", "Turkey"}, {"TM", "Turkmenistan"}, {"TC", "Turks and Caicos Islands"}, {"TV", "Tuvalu"},
    {"UG", "Uganda"}, {"UA", "Ukraine"}, {"AE", "United Arab Emirates"},
    {"UK", "United Kingdom (Great Britain)"}, {"US", "United States"}, {"UY", "Uruguay"},
    {"UM", "US Minor Outlying Islands"}, {"UZ", "Uzbekistan"}, {"VU", "Vanuatu"},
    {"VA", "Vatican City"}, {"VE", "Venezuela"}, {"VN", "Viet Nam"},
    {"VG", "Virgin Islands (British)"}, {"VI", "Virgin Islands (US)"},
    {"WF", "Wallis and Futuna Islands"}, {"EH", "Western Sahara"}, {"YE", "Yemen"},
    {"YU", "Yugoslavia"}, {"ZR", "Zaire"}, {"ZM", "Zambia"}, {"ZW", "Zimbabwe"},
};

// Codes with an entry in the window that the Country_ID picker does not offer.
constexpr std::string_view UnlistedCodes[] = {"GS", "NT", "SU"};

// The Country_ID picker lists the window's codes, less the unlisted ones, plus
// "00", in character order; derived here at compile time so each code is
// written once.
constexpr auto CountryCodes = [] {
    // One slot per entry, less the unlisted codes, plus "00". The header's 481 lines are 241
    // entries with 240 blank lines between them, so this gives 241 - 3 + 1 = 239. The count
    // assumes each unlisted code has exactly one entry in ReferenceEntries.
    constexpr std::size_t count = std::size(ReferenceEntries) - std::size(UnlistedCodes) + 1;
    // Value-initialised, so every slot is a valid empty view before it is filled, as constant
    // evaluation requires.
    std::array<std::string_view, count> codes{};
    std::size_t n = 0;
    // Written first, but it keeps first place only because the sort below puts '0' before every
    // capital letter.
    codes[n++] = "00";
    for (const auto& entry : ReferenceEntries) {
        // A linear search over three codes for each entry; it runs once, at compile time, so the
        // cost does not matter.
        if (std::find(std::begin(UnlistedCodes), std::end(UnlistedCodes), entry.code)
            == std::end(UnlistedCodes))
            codes[n++] = entry.code;
    }
    // Character order replaces the name order of the entries: "AE" (United Arab Emirates) comes
    // before "AF" (Afghanistan), and "00" comes before both because '0' sorts below 'A'.
    std::sort(codes.begin(), codes.end());
    return codes;
}();

// The Country picker: "United States" first, then by name. "United States"
// and "Ukraine" stand twice each (items 1 and 222, 219 and 224); either of a
// pair gives the same text, so both are kept.
constexpr std::string_view CountryNames[] = {
    "United States", "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra", "Angola",
    "Anguilla", "Antarctica", "Antigua and Barbuda", "Argentina", "Armenia", "Aruba", "Australia",
    "Austria", "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium",
    "Belize", "Benin", "Bermuda", "Bhutan", "Bolivia", "Bosnia Hercegovina", "Botswana",
    "Bouvet Island", "Brazil", "British Indian Ocean Territory", "Brunei Darussalam", "Bulgaria",
    "Burkina Faso", "Burundi", "Byelorussia", "Cambodia", "Cameroon", "Canada", "Cape Verde",
    "Cayman Islands", "Central African Republic", "Chad", "Chile", "China", "Christmas Island",
    "Cocos Islands", "Colombia", "Comoros", "Congo", "Cook Islands", "Costa Rica", "Croatia",
    "Cuba", "Cyprus", "Czech Republic", "Denmark", "Djibouti", "Dominica", "Dominican Republic",
    "East Timor", "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea", "Estonia", "Ethiopia",
    "Falkland Islands", "Faroe Islands", "Fiji", "Finland", "France", "French Guiana",
    "French Polynesia", "French Southern Territories", "Gabon", "Gambia", "Georgia", "Germany",
    "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala",
    "Guinea", "Guinea-Bissau", "Guyana", "Haiti", "Heard and Mc Donald Islands", "Honduras",
    "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel",
    "Italy", "Ivory Coast", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati",
    "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya",
    "Lichtenstein", "Lithuania", "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi",
    "Malaysia", "Maldives", "Mali", "Malta", "Marshall Islands", "Martinique", "Mauritania",
    "Mauritius", "Mexico", "Micronesia", "Moldova Republic", "Monaco", "Mongolia", "Montserrat",
    "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "Netherlands Antilles", "Neutral Zone", "New Caledonia", "New Zealand", "Nicaragua", "Niger",
    "Nigeria", "Niue", "Norfolk Island", "North Korea", "Northern Mariana Islands", "Norway",
    "Oman", "Pakistan", "Palau", "Panama", "Papua New Guinea", "Paraguay", "Peru", "Philippines",
    "Pitcairn", "Poland", "Portugal", "Puerto Rico", "Qatar", "Reunion", "Romania", "Russia",
    "Rwanda", "Saint Kitts and Nevis", "Saint Lucia", "Saint Vincent, Grenadines", "Samoa",
    "San Marino", "Sao Tome and Principe", "Saudi Arabia", "Senegal", "Seychelles", "Sierra Leone",
    "Singapore", "Slovak Republic", "Slovenia", "Solomon Islands", "Somalia", "South Africa",
    "South Korea", "Spain", "Sri Lanka", "St. Helena", "St. Pierre and Miquelon", "Sudan",
    "Suriname", "Svalbard and Jan Mayen Islands", "Swaziland", "Sweden", "Switzerland", "Syria",
    "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga", "Trinidad, Tobago",
    "Tunisia", "Turkey", "Turkmenistan", "Turks and Caicos Islands", "Tuvalu", "Uganda", "Ukraine",
    "United Arab Emirates", "United Kingdom", "United States", "United States Minor Islands",
    "Ukraine", "Uruguay", "Uzbekistan", "Vanuatu", "Vatican City", "Venezuela", "Viet Nam",
    "Virgin Islands (British)", "Virgin Islands (U.S.)", "Wallis and Futuna Islands",
    "Western Sahara", "Yemen", "Yugoslavia", "Zaire", "Zambia", "Zimbabwe",
};

// The window's text: one "CODE  Name" line per entry, a blank line between
// entries, lines joined by CR LF, nothing after the last. Built at compile
// time from the entries.
constexpr std::string_view EntryGap = "\r\n\r\n";

// Gives the exact byte count of the window text, so the array below needs no terminator and no
// trimming. Each entry adds its code, two spaces and its name, and each of the n - 1 gaps adds
// four bytes. For "AF  Afghanistan" that is 2 + 2 + 11 = 15 bytes.
constexpr std::size_t referenceTextLength()
{
    // Four bytes per gap: the line end, then the blank line's own line end.
    std::size_t length = (std::size(ReferenceEntries) - 1) * EntryGap.size();
    for (const auto& entry : ReferenceEntries)
        length += entry.code.size() + 2 + entry.name.size();
    return length;
}

// Filled by a single forward pass of the output iterator. The fill must write exactly
// referenceTextLength() bytes, because the array's size comes from that function.
constexpr auto ReferenceText = [] {
    std::array<char, referenceTextLength()> text{};
    auto out = text.begin();
    for (std::size_t i = 0; i < std::size(ReferenceEntries); ++i) {
        // The gap goes before every entry except the first, which is why no line ending follows
        // the last entry.
        if (i > 0)
            out = std::copy(EntryGap.begin(), EntryGap.end(), out);
        // Code, two spaces, then name, as in "AL  Albania".
        out = std::copy(ReferenceEntries[i].code.begin(), ReferenceEntries[i].code.end(), out);
        *out++ = ' ';
        *out++ = ' ';
        out = std::copy(ReferenceEntries[i].name.begin(), ReferenceEntries[i].name.end(), out);
    }
    return text;
}();
} // namespace

// The spans point into static storage built at compile time, so callers may keep them.
std::span<const std::string_view> countryCodes() { return CountryCodes; }
std::span<const std::string_view> countryNames() { return CountryNames; }
// Built from data() and size() rather than read as a C string, because the array holds no
// terminating zero.
std::string_view countryReferenceText() { return {ReferenceText.data(), ReferenceText.size()}; }

} // namespace orlavo
