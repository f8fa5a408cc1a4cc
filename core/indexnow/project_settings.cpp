/*
 * Reads and writes a project's IndexNow choices as string keys of one INI section. Both directions
 * walk the same table of key names paired with member pointers, so reading and writing always
 * cover the same fields in the same order.
 */
#include "core/indexnow/project_settings.h"

#include "core/project/ini_file.h"

namespace orlavo::indexnow {

namespace {

constexpr const char* Section = "IndexNow";

struct SettingKey
{
    const char* key;
    std::string ProjectSettings::*member;
};
constexpr SettingKey SettingKeys[] = {
    {"Key", &ProjectSettings::Key},
    {"KeyLocation", &ProjectSettings::KeyLocation},
    {"Endpoint", &ProjectSettings::Endpoint},
    {"Sitemap", &ProjectSettings::Sitemap},
};

// A value no line of a file can hold: tells a missing key from an empty one.
constexpr std::string_view Missing{"\n", 1};

bool hasSection(IniFile& ini)
{
    // A key reads back as Missing only when it is absent, because no line of a file can hold a
    // line break; any present key, even an empty one, shows that the section is there.
    for (const SettingKey& k : SettingKeys)
        if (ini.readString(Section, k.key, Missing) != Missing)
            return true;
    return false;
}

} // namespace

void writeProjectSettings(IniFile& ini, const ProjectSettings& settings)
{
    if (settings.empty() && !hasSection(ini))
        return;
    for (const SettingKey& k : SettingKeys)
        ini.writeString(Section, k.key, settings.*k.member);
}

ProjectSettings readProjectSettings(IniFile& ini)
{
    ProjectSettings settings;
    for (const SettingKey& k : SettingKeys)
        settings.*k.member = ini.readString(Section, k.key, "");
    return settings;
}

} // namespace orlavo::indexnow
