#include "core/run/report_export.h"

#include "core/files/csv.h"
#include "core/project/text_encoding.h"

#include <array>
#include <string_view>

namespace orlavo {

namespace {

constexpr std::array<std::string_view, 8> columns = {
    "Number", "Engine", "Outcome", "HTTP status", "Time (s)", "Final address", "Title", "Request",
};

// The texts of one row, in the order of the columns; valid UTF-8 whatever
// the server sent.
std::array<std::string, columns.size()> rowTexts(const EngineOutcome& e)
{
    const auto utf8 = [](const std::string& text) {
        return isValidUtf8(text) ? text : windows1252ToUtf8(text);
    };
    return {
        std::to_string(e.engineNumber),
        utf8(e.name),
        utf8(e.describe()),
        e.httpStatus != 0 ? std::to_string(e.httpStatus) : std::string(),
        e.finished() ? secondsText(e.durationMs) : std::string(),
        utf8(e.finalAddress),
        utf8(e.title),
        utf8(e.request),
    };
}

void appendHtmlText(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

} // namespace

std::string secondsText(std::uint64_t ms)
{
    const std::uint64_t tenths = (ms + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string reportCsv(const std::vector<EngineOutcome>& run)
{
    std::string out;
    appendSpreadsheetRecord(out, columns);
    for (const EngineOutcome& e : run)
        appendSpreadsheetRecord(out, rowTexts(e));
    return out;
}

std::string reportHtml(const std::vector<EngineOutcome>& run)
{
    std::string out =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Run Report</title>\n"
        "<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px;"
        "text-align:left;vertical-align:top}tr.failed td{background:#fdd}</style>\n"
        "</head>\n<body>\n<h1>Run Report</h1>\n<table>\n<tr>";
    for (std::string_view column : columns) {
        out += "<th>";
        appendHtmlText(out, column);
        out += "</th>";
    }
    out += "</tr>\n";
    for (const EngineOutcome& e : run) {
        out += e.finished() && !e.answered() ? "<tr class=\"failed\">" : "<tr>";
        for (const std::string& text : rowTexts(e)) {
            out += "<td>";
            appendHtmlText(out, text);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

} // namespace orlavo
