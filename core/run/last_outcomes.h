#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/run/run_history.h"

#include <optional>

namespace orlavo {

namespace store {
class Database;
}

// The latest ended entry of each engine in the history, for the engines'
// tool tips: 32 look-ups in an index, however long the history. Throws
// DatabaseError.
ByEngine<std::optional<HistoryEntry>> readLastOutcomes(store::Database& db);

} // namespace orlavo
