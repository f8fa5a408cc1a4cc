#pragma once

#include <filesystem>

namespace orlavo::net {

// The database in the user's data folder: what the window, its Tools and
// orlavo-cli record and read, unless a test hands them another file.
std::filesystem::path userDatabasePath();

} // namespace orlavo::net
