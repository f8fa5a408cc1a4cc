#pragma once

#include <string>

namespace orlavo {

class IniFile;

namespace indexnow {

// A project's IndexNow choices, kept in the project file's own section.
struct ProjectSettings
{
    std::string Key;
    std::string KeyLocation;
    std::string Endpoint; // empty: the default endpoint
    std::string Sitemap;  // address or local file; empty: the site's URL field

    bool empty() const { return Key.empty() && KeyLocation.empty() && Endpoint.empty() && Sitemap.empty(); }
    bool operator==(const ProjectSettings&) const = default;
};

// Writes the [IndexNow] section. A profile without IndexNow choices adds
// nothing to a file that lacks the section, so such files stay as they were;
// a file that has it gets its values replaced, emptied ones included.
void writeProjectSettings(IniFile& ini, const ProjectSettings& settings);
// Reads the section; a file without it gives empty choices.
ProjectSettings readProjectSettings(IniFile& ini);

} // namespace indexnow
} // namespace orlavo
