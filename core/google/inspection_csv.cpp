/*
 * Turns inspection rows into a spreadsheet-safe CSV table, writing one header line and then one
 * line per row, each through the shared record writer.
 */
#include "core/google/inspection_csv.h"

#include "core/files/csv.h"

namespace orlavo::google {

namespace {

// Addresses and Google's words come from outside: no field may act as a
// formula in a spreadsheet.
void appendLine(std::string& out, std::initializer_list<std::string_view> fields)
{
    appendSpreadsheetRecord(out, fields);
}

} // namespace

std::string inspectionsCsv(const std::vector<InspectionRow>& rows)
{
    std::string out;
    appendLine(out, {"Address", "Verdict", "Coverage", "Indexing", "robots.txt", "Page fetch", "Last crawl",
                     "Google's canonical", "Declared canonical", "Search Console link", "Problem"});
    // Every line has the header's eleven fields. A row with no result keeps only its address and
    // its problem; an inspected row leaves Problem empty.
    for (const InspectionRow& r : rows) {
        if (!r.result) {
            appendLine(out, {r.address, "", "", "", "", "", "", "", "", "", r.problem});
            continue;
        }
        const Inspection& i = *r.result;
        appendLine(out, {r.address, verdictWords(i.verdict), i.coverageState, i.indexingState, i.robotsTxtState,
                         i.pageFetchState, i.lastCrawlTime, i.googleCanonical, i.userCanonical, i.resultLink, ""});
    }
    return out;
}

} // namespace orlavo::google
