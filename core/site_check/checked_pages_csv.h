#pragma once

#include "core/site_check/check_store.h"

#include <string>
#include <vector>

namespace orlavo::site_check {

// The checked pages as CSV (RFC 4180) for a spreadsheet: a header row, then
// address, verdict, reasons (parted by "; ") and the time checked (UTC), lines
// ending in CR LF. Texts that look like formulas are defused.
std::string checkedPagesCsv(const std::vector<StoredCheck>& pages);

} // namespace orlavo::site_check
