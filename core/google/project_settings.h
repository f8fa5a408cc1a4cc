#pragma once

#include <string>

namespace orlavo {

class IniFile;

namespace google {

// A project's Search Console choice, kept in the project file's own section.
// Never a token or any other secret: those live in the desktop's secret store.
struct ProjectSettings
{
    std::string Property; // "https://www.example.com/" or "sc-domain:example.com"

    bool empty() const { return Property.empty(); }
    bool operator==(const ProjectSettings&) const = default;
};

// Writes the [Google] section. A project without a choice adds nothing to a
// file that lacks the section, so such files stay as they were; a file that
// has it gets its value replaced, an emptied one included.
void writeProjectSettings(IniFile& ini, const ProjectSettings& settings);
// Reads the section; a file without it gives an empty choice.
ProjectSettings readProjectSettings(IniFile& ini);

} // namespace google
} // namespace orlavo
