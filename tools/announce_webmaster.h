#pragma once

#include "tools/announce_engine.h"
#include "tools/cli_engines.h"

namespace orlavo::cli {

// Bing Webmaster, Yandex Webmaster or Baidu in an announcement, once their
// key or sign-in is kept: the ready pages through the engine's own submit
// command (its hold-back, pace and the day's quota), whose lines go to the
// announcement's log.
class WebmasterAnnouncer : public AnnounceEngine
{
public:
    WebmasterAnnouncer(engines::Engine engine, const EngineContext& context) : m_engine(engine), m_context(context) {}
    std::string name() const override { return std::string(engines::engineKey(m_engine)); }
    std::string notSetUp(const AnnounceJob& job) override;
    EngineReport announce(const AnnounceJob& job) override;
    int quotaSpentDays(const AnnounceJob& job) override;

private:
    engines::Engine m_engine;
    EngineContext m_context;
};

} // namespace orlavo::cli
