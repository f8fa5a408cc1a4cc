#pragma once

#include "core/engines/engine.h"

#include <string>

namespace orlavo {

class IniFile;

namespace engines {

// Which site the project means at an engine, from its own section of the
// project file: [Bing] Site (as Bing Webmaster Tools lists it), [Yandex]
// Host (Yandex's host id, "https:example.com:443"), [Baidu] Site (as Baidu's
// platform names it). Never a key or token: those live in the desktop's
// secret store. Empty when the section or key is missing: the engine's
// name for the project's site address is used.
std::string readProjectChoice(IniFile& ini, Engine engine);

} // namespace engines
} // namespace orlavo
