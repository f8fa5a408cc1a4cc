#include "tools/announce_engines.h"

#include "tools/announce_google.h"
#include "tools/announce_indexnow.h"

namespace orlavo::cli {

std::vector<std::unique_ptr<AnnounceEngine>> announceEngines(const GoogleContext& google)
{
    std::vector<std::unique_ptr<AnnounceEngine>> engines;
    engines.push_back(std::make_unique<IndexNowAnnouncer>());
    engines.push_back(std::make_unique<GoogleAnnouncer>(google));
    return engines;
}

} // namespace orlavo::cli
