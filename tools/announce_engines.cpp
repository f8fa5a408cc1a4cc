/*
 * Builds one announcer per engine, in the order an announcement runs them: IndexNow, then Google
 * with its own context, then one webmaster announcer each for Bing, Yandex and Baidu, all three
 * sharing the other context.
 */
#include "tools/announce_engines.h"

#include "tools/announce_google.h"
#include "tools/announce_indexnow.h"
#include "tools/announce_webmaster.h"

namespace orlavo::cli {

std::vector<std::unique_ptr<AnnounceEngine>> announceEngines(const GoogleContext& google,
                                                             const EngineContext& webmasters)
{
    std::vector<std::unique_ptr<AnnounceEngine>> engines;
    engines.push_back(std::make_unique<IndexNowAnnouncer>());
    engines.push_back(std::make_unique<GoogleAnnouncer>(google));
    for (const engines::Engine e : {engines::Engine::Bing, engines::Engine::Yandex, engines::Engine::Baidu})
        engines.push_back(std::make_unique<WebmasterAnnouncer>(e, webmasters));
    return engines;
}

} // namespace orlavo::cli
