#pragma once

#include "tools/announce_engine.h"
#include "tools/cli_google.h"

#include <memory>
#include <optional>
#include <string>

namespace orlavo::cli {

// Google in an announcement, where the user signed in: inspections of the
// ready pages through "orlavo-cli google inspect"'s own, oldest-uninspected
// first, as many as the day's quota leaves.
class GoogleAnnouncer : public AnnounceEngine
{
public:
    explicit GoogleAnnouncer(const GoogleContext& context) : m_context(context) {}
    std::string name() const override { return "google"; }
    std::string notSetUp(const AnnounceJob& job) override;
    EngineReport announce(const AnnounceJob& job) override;
    int quotaSpentDays(const AnnounceJob& job) override;

private:
    GoogleInspections& inspections(const AnnounceJob& job);

    GoogleContext m_context;
    std::unique_ptr<GoogleInspections> m_inspections;
    std::optional<std::string> m_property; // the one announce() inspected
};

} // namespace orlavo::cli
