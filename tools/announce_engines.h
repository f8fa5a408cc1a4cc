#pragma once

#include "tools/announce_engine.h"
#include "tools/cli_google.h"

#include <memory>
#include <vector>

namespace orlavo::cli {

// Every engine an announcement may use, in the order they run; `google`
// reaches Google (its endpoints and secret store: the program's, or tests').
std::vector<std::unique_ptr<AnnounceEngine>> announceEngines(const GoogleContext& google);

} // namespace orlavo::cli
