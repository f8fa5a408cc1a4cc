#pragma once

#include "core/engines.h"
#include "core/profile.h"

#include <filesystem>
#include <stdexcept>

namespace orlavo {

// A project file that could not be written ("Unable to write to PATH") or an
// existing one that could not be read ("Unable to read PATH").
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Stores the profile's 61 keys in the project file, in place, replacing the
// file in one step. Throws FileError; the file is then exactly as before.
void WriteData(const std::filesystem::path& file, const Profile& profile);

// Loads the project file into the profile and sets each engine's Selected from
// its tick. A missing file reads as one without keys. Throws FileError for an
// existing file that cannot be read; nothing is changed then.
void ReadData(const std::filesystem::path& file, Profile& profile, EngineTable& engines);

} // namespace orlavo
