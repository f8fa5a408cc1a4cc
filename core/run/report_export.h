#pragma once

#include "core/run/recorded_run.h"
#include "core/run/run_outcome.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo {

// A duration in seconds with one decimal: 1500 gives "1.5".
std::string secondsText(std::uint64_t ms);

// The outcome as the report shows it: "answered 200", with " (retried)" for
// an engine Resubmit Failed sent again.
std::string rowOutcomeText(const ReportRow& row);
// An engine's time, empty when there is none to tell (not reached, waiting).
std::string rowSecondsText(const ReportRow& row);

// What an export says of its run besides the rows.
struct ReportHeading
{
    std::string projectFile;  // empty: untitled
    std::string siteAddress;
    std::string runStart;     // "2026-12-16 10:42:05"
};

// The report as CSV (RFC 4180): a header row, then one row per engine, each
// starting with the project, site address and run start; lines ending in
// CR LF, UTF-8. A text a spreadsheet would take for a formula (starting with
// = + - @) is written behind an apostrophe: the titles and addresses come
// from any server.
std::string reportCsv(const std::vector<ReportRow>& run, const ReportHeading& heading);

// The report as a standalone HTML page with the heading above the table,
// every text escaped.
std::string reportHtml(const std::vector<ReportRow>& run, const ReportHeading& heading);

// The name an export is offered under: "mysite-run-2026-12-16-1042.csv" for
// the project /x/mysite.orl and a run started at 10:42 on that day.
std::string exportFileName(const std::string& projectFile, const std::string& runId,
                           std::string_view extension);

} // namespace orlavo
