/*
 * Writes CSV fields, quoting one only when it must be quoted or when asked to, and puts an
 * apostrophe before text a spreadsheet would run as a formula. It also splits a record that stands
 * on one line back into its fields, rejecting an unclosed quote, text after a closing quote, or a
 * quote inside an unquoted field.
 */
#include "core/files/csv.h"

#include <algorithm>

namespace orlavo {

void appendCsvField(std::string& out, std::string_view field, bool always)
{
    // A field with no comma, quote, CR or LF is written as it stands.
    if (!always && field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendSpreadsheetField(std::string& out, std::string_view field)
{
    // The apostrophe comes first and the result may then be quoted: "=1+1" becomes '=1+1, and "-5"
    // becomes '-5 as well.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
        appendCsvField(out, "'" + std::string(field));
    else
        appendCsvField(out, field);
}

std::optional<std::vector<std::string>> splitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string field;
        // A quoted field runs to a lone closing quote; a doubled quote inside it reads as one
        // quote.
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                const std::size_t quote = line.find('"', i);
                if (quote == std::string_view::npos)
                    return std::nullopt;
                field.append(line.substr(i, quote - i));
                i = quote + 1;
                if (i < line.size() && line[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < line.size() && line[i] != ',')
                return std::nullopt;
        } else {
            const std::size_t comma = std::min(line.find(',', i), line.size());
            field.assign(line.substr(i, comma - i));
            // A quote inside an unquoted field makes the line invalid.
            if (field.find('"') != std::string::npos)
                return std::nullopt;
            i = comma;
        }
        fields.push_back(std::move(field));
        // A trailing comma gives one more, empty field: "a," splits into "a" and "". An empty line
        // gives a single empty field.
        if (i >= line.size())
            return fields;
        ++i; // the comma
    }
}

} // namespace orlavo
