#include "core/google/project_settings.h"

#include "core/project/ini_file.h"

namespace orlavo::google {

namespace {

constexpr const char* Section = "Google";
constexpr const char* PropertyKey = "Property";
// A value no line of a file can hold: tells a missing key from an empty one.
constexpr std::string_view Missing{"\n", 1};

} // namespace

void writeProjectSettings(IniFile& ini, const ProjectSettings& settings)
{
    if (settings.empty() && ini.readString(Section, PropertyKey, Missing) == Missing)
        return;
    ini.writeString(Section, PropertyKey, settings.Property);
}

ProjectSettings readProjectSettings(IniFile& ini)
{
    return ProjectSettings{ini.readString(Section, PropertyKey, "")};
}

} // namespace orlavo::google
