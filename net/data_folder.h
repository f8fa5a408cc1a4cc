#pragma once

#include <filesystem>

namespace orlavo {

// The folder where the program keeps what it learns (the database, and the
// files it replaced): $XDG_DATA_HOME/orlavo2000, by default
// ~/.local/share/orlavo2000. The window, its Tools and orlavo-cli all ask here.
std::filesystem::path userDataFolder();

} // namespace orlavo
