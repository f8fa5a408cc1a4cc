#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// Appends one CSV field (RFC 4180): quoted when it holds a comma, a quote or a
// line break, or when always is set; quotes inside are doubled.
void appendCsvField(std::string& out, std::string_view field, bool always = false);

// Appends a field for a file a spreadsheet will open: a text it would take
// for a formula (starting with = + - @, or a tab or carriage return before
// one) is written behind an apostrophe, since such texts come from servers
// and pages anyone controls. Every CSV export goes through it.
void appendSpreadsheetField(std::string& out, std::string_view field);

// Appends a record of such fields, ending in CR LF.
template <typename Texts>
void appendSpreadsheetRecord(std::string& out, const Texts& texts)
{
    bool first = true;
    for (std::string_view text : texts) {
        if (!first)
            out += ',';
        first = false;
        appendSpreadsheetField(out, text);
    }
    out += "\r\n";
}

// The fields of one record that stands on one line (no line break inside a
// field); nullopt when a quote is left open or text follows a closing quote.
std::optional<std::vector<std::string>> splitCsvLine(std::string_view line);

} // namespace orlavo
