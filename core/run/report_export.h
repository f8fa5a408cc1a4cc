#pragma once

#include "core/run/run_outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orlavo {

// A duration in seconds with one decimal: 1500 gives "1.5".
std::string secondsText(std::uint64_t ms);

// The report as CSV (RFC 4180): a header row, then one row per engine, lines
// ending in CR LF, UTF-8. A text a spreadsheet would take for a formula
// (starting with = + - @) is written behind an apostrophe: the titles and
// addresses come from any server.
std::string reportCsv(const std::vector<EngineOutcome>& run);

// The report as a standalone HTML page, every text escaped.
std::string reportHtml(const std::vector<EngineOutcome>& run);

} // namespace orlavo
