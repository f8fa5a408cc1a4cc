/*
 * Looks up the engine's section of the project file: key Host for Yandex, Site for every other
 * engine, empty by default.
 */
#include "core/engines/project_settings.h"

#include "core/project/ini_file.h"

namespace orlavo::engines {

std::string readProjectChoice(IniFile& ini, Engine engine)
{
    return ini.readString(engineTitle(engine), engine == Engine::Yandex ? "Host" : "Site", "");
}

} // namespace orlavo::engines
