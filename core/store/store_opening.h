#pragma once

#include "core/store/database.h"
#include "core/store/old_files.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orlavo::store {

// The database as the program starts with it.
struct OpenedStore
{
    // Never null. When the database in the data folder cannot be used, or
    // the files of an earlier version cannot be moved into it, this is one in
    // memory holding what those files could give, and it refuses writes
    // with `problem` as the reason.
    std::unique_ptr<Database> database;
    // The files of an earlier version have just been moved in: to be told once.
    std::string notice;
    // Why what the program learns is not kept; to be shown.
    std::string problem;
};

// Opens (or makes) the database in the data folder; at the first start with
// it, moves the records of the files earlier versions kept there into it in
// one transaction, then renames each with ".imported" added. A failed move
// leaves those files untouched. `now`: seconds since 1970.
OpenedStore openStore(const std::filesystem::path& dataFolder, std::int64_t now);

} // namespace orlavo::store
