#pragma once

#include "core/google/answers.h"

#include <optional>
#include <string>
#include <vector>

namespace orlavo::google {

// One row of the inspection table: the address and what Google said, or why
// it was not inspected.
struct InspectionRow
{
    std::string address;
    std::optional<Inspection> result;
    std::string problem; // when result is empty
};

// The table as CSV (RFC 4180, CR LF): a header line, then a line per row.
std::string inspectionsCsv(const std::vector<InspectionRow>& rows);

} // namespace orlavo::google
