#pragma once

#include "core/catalogue/numbered_table.h"
#include "core/run/run_history.h"

#include <filesystem>
#include <optional>

namespace orlavo {

// The latest ended entry of each engine in the history, for the engines'
// tool tips. A small index beside the history (its path plus ".last") says
// where each engine's latest line is and how far the history had grown when
// it was made; only the lines added since are read, and the line of each
// engine. The index is a hint, never the truth: when it does not belong to
// this history or disagrees with what the history holds where it is looked
// at, the history is read from its end (only until every engine has been
// seen) and the index made anew. Lines that are not whole entries are
// skipped; a missing file has no entries. Throws FileError::unableToRead when
// the history exists but cannot be read; an index that cannot be written is
// left as it is.
ByEngine<std::optional<HistoryEntry>> readLastOutcomes(const std::filesystem::path& historyFile);

std::filesystem::path lastOutcomesIndexFile(const std::filesystem::path& historyFile);

} // namespace orlavo
