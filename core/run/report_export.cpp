/*
 * Turns a run's report rows into a CSV file or a standalone HTML page, and gives a file name for
 * either. Both formats take their cells from rowTexts and headingTexts, so both convert the texts
 * in the same way. secondsText, rowOutcomeText and rowSecondsText build the outcome and time
 * cells.
 */
#include "core/run/report_export.h"

#include "core/files/csv.h"
#include "core/project/text_encoding.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace orlavo {

namespace {

// The order here must match the cells rowTexts returns; both the CSV header and the HTML table
// header are built from it.
constexpr std::array<std::string_view, 8> columns = {
    "Number", "Engine", "Outcome", "HTTP status", "Time (s)", "Final address", "Title", "Request",
};
constexpr std::array<std::string_view, 3> headingColumns = {"Project", "Site address", "Run start"};

std::string utf8(const std::string& text)
{
    // Text that isn't valid UTF-8 is read as Windows-1252 and converted; valid text passes
    // unchanged.
    return isValidUtf8(text) ? text : windows1252ToUtf8(text);
}

// The texts of one row, in the order of the columns; valid UTF-8 whatever
// the server sent.
std::array<std::string, columns.size()> rowTexts(const ReportRow& row)
{
    const EngineOutcome& e = row.engine;
    // A status of 0 means no status came, so that cell stays empty rather than showing 0.
    return {
        std::to_string(e.engineNumber),
        utf8(e.name),
        utf8(rowOutcomeText(row)),
        e.httpStatus != 0 ? std::to_string(e.httpStatus) : std::string(),
        rowSecondsText(row),
        utf8(e.finalAddress),
        utf8(e.title),
        utf8(e.request),
    };
}

std::array<std::string, headingColumns.size()> headingTexts(const ReportHeading& heading)
{
    return {utf8(heading.projectFile), utf8(heading.siteAddress), heading.runStart};
}

// Escapes byte by byte the five characters that could end a text or an attribute value. Bytes of
// multibyte UTF-8 characters are never ASCII, so they pass through.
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
    // Rounds to the nearest tenth, halves up: 1449 ms gives 14 tenths, "1.4"; 1450 gives 15,
    // "1.5"; 49 gives "0.0".
    const std::uint64_t tenths = (ms + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string rowOutcomeText(const ReportRow& row)
{
    return row.engine.describe() + (row.retried ? " (retried)" : "");
}

std::string rowSecondsText(const ReportRow& row)
{
    const EngineOutcome& e = row.engine;
    // Not-reached and never-ended rows have no real duration, so their cell stays empty even when
    // finished() is true for them.
    if (!e.finished() || e.outcome == Outcome::NotReached || e.outcome == Outcome::NeverEnded)
        return {};
    return secondsText(e.durationMs);
}

std::string reportCsv(const std::vector<ReportRow>& run, const ReportHeading& heading)
{
    std::string out;
    // Every row starts with what the run was: one file can hold several runs.
    const auto record = [&out](const auto& about, const auto& texts) {
        // The fields are views into the heading and row arrays, which outlive the
        // appendSpreadsheetRecord call.
        std::vector<std::string_view> fields(about.begin(), about.end());
        fields.insert(fields.end(), texts.begin(), texts.end());
        appendSpreadsheetRecord(out, fields);
    };
    // The header row has 3 heading names followed by 8 column names, the same 11 fields each data
    // row has.
    record(headingColumns, columns);
    const auto about = headingTexts(heading);
    for (const ReportRow& row : run)
        record(about, rowTexts(row));
    return out;
}

std::string reportHtml(const std::vector<ReportRow>& run, const ReportHeading& heading)
{
    std::string out =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Run Report</title>\n"
        "<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px;"
        "text-align:left;vertical-align:top}tr.failed td{background:#fdd}</style>\n"
        "</head>\n<body>\n<h1>Run Report</h1>\n<p>";
    const auto about = headingTexts(heading);
    for (std::size_t i = 0; i < about.size(); ++i) {
        if (i > 0)
            out += "<br>\n";
        appendHtmlText(out, headingColumns[i]);
        out += ": ";
        // Only an empty project (index 0) is shown as "untitled"; an empty site address or run
        // start stays blank.
        appendHtmlText(out, about[i].empty() && i == 0 ? "untitled" : about[i]);
    }
    out += "</p>\n<table>\n<tr>";
    for (std::string_view column : columns) {
        out += "<th>";
        appendHtmlText(out, column);
        out += "</th>";
    }
    out += "</tr>\n";
    for (const ReportRow& row : run) {
        const EngineOutcome& e = row.engine;
        // Rows that ended without an answer get the red background from the page's style; rows a
        // stopped run never reached do not.
        const bool failed = e.finished() && !e.answered() && e.outcome != Outcome::NotReached;
        out += failed ? "<tr class=\"failed\">" : "<tr>";
        for (const std::string& text : rowTexts(row)) {
            out += "<td>";
            appendHtmlText(out, text);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

std::string exportFileName(const std::string& projectFile, const std::string& runId,
                           std::string_view extension)
{
    // stem drops the directory and the extension: /x/mysite.orl gives "mysite".
    std::string base = std::filesystem::path(projectFile).stem().string();
    if (base.empty())
        base = "untitled";
    std::string when;
    // "2026-12-16T10:42..." gives "2026-12-16-1042"; older ids have a blank for the T.
    if (runId.size() >= 16)
        when = runId.substr(0, 10) + "-" + runId.substr(11, 2) + runId.substr(14, 2);
    return base + "-run" + (when.empty() ? "" : "-" + when) + "." + std::string(extension);
}

} // namespace orlavo
