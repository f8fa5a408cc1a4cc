/*
 * Turns stored checks into spreadsheet text: one header record, then one record per check in the
 * order given, each built by appendSpreadsheetRecord.
 */
#include "core/site_check/checked_pages_csv.h"

#include "core/files/csv.h"
#include "core/indexnow/time_text.h"

#include <array>
#include <chrono>
#include <string_view>

namespace orlavo::site_check {

std::string checkedPagesCsv(const std::vector<StoredCheck>& pages)
{
    std::string out;
    appendSpreadsheetRecord(out, std::array<std::string_view, 4>{"Address", "Verdict", "Reasons", "Checked (UTC)"});
    for (const StoredCheck& page : pages) {
        // The separator goes only between reasons: {"a","b"} gives "a; b", and no reasons give an
        // empty field.
        std::string reasons;
        for (const std::string& r : page.reasons)
            reasons += (reasons.empty() ? "" : "; ") + r;
        appendSpreadsheetRecord(out, std::array<std::string, 4>{
            page.address, std::string(readinessText(page.readiness)), reasons,
            indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(page.checkedAt)))});
    }
    return out;
}

} // namespace orlavo::site_check
