#pragma once

#include "tools/announce_engine.h"
#include "tools/cli_engines.h"
#include "tools/cli_google.h"

#include <memory>
#include <vector>

namespace orlavo::cli {

// Every engine an announcement may use, in the order they run; `google` and
// `webmasters` reach Google and the other engines (their endpoints and
// secret stores: the program's, or tests').
std::vector<std::unique_ptr<AnnounceEngine>> announceEngines(const GoogleContext& google,
                                                             const EngineContext& webmasters);

} // namespace orlavo::cli
