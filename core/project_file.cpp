/*
 * WriteData always throws FileError naming the path; ReadData changes nothing.
 */
#include "core/project_file.h"

namespace orlavo {

void WriteData(const std::filesystem::path& file, const Profile&)
{
    throw FileError("Unable to write to " + file.string());
}

void ReadData(const std::filesystem::path&, Profile&, EngineTable&) {}

} // namespace orlavo
