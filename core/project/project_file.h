#pragma once

#include "core/catalogue/engines.h"
#include "core/files/file_error.h"
#include "core/project/ini_file.h"
#include "core/project/profile.h"

#include <filesystem>

namespace orlavo {

// Stores the profile's 61 keys in the project file, in place, replacing the
// file in one step. Throws FileError; the file is then exactly as before.
void writeProjectFile(const std::filesystem::path& file, const Profile& profile);

// Loads the project file into the profile and sets each engine's selected from
// its tick. A missing file reads as one without keys. Throws FileError for an
// existing file that cannot be read; nothing is changed then.
void readProjectFile(const std::filesystem::path& file, Profile& profile, EngineTable& engines);

// The two halves of writeProjectFile and readProjectFile over a bound file: the 61 keys
// only, without updating the file on disk.
void writeProfile(IniFile& ini, const Profile& profile);
void readProfile(IniFile& ini, Profile& profile, EngineTable& engines);

} // namespace orlavo
