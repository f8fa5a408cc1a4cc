#pragma once

#include "tools/announce_engine.h"

namespace orlavo::cli {

// IndexNow in an announcement: the ready pages that changed since they were
// last received, through the plan and send of "orlavo-cli indexnow send"
// (hold-back, key files, an endpoint's wait). A dry run is its preview.
class IndexNowAnnouncer : public AnnounceEngine
{
public:
    std::string name() const override { return "indexnow"; }
    std::string notSetUp(const AnnounceJob& job) override;
    EngineReport announce(const AnnounceJob& job) override;
};

} // namespace orlavo::cli
