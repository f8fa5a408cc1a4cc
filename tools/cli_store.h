#pragma once

#include "core/store/store_opening.h"

namespace orlavo::cli {

// The database in the user's data folder, as the window opens it. The move
// of an earlier version's files is told in one line on standard error, and
// so is a database that cannot be used (the command goes on with what can
// be read).
orlavo::store::OpenedStore openStoreForCommand();

} // namespace orlavo::cli
