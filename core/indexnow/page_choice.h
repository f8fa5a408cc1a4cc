#pragma once

#include "core/indexnow/time_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace orlavo::site_check {
class CheckStore;
}

namespace orlavo::indexnow {

// How a command chooses the pages it announces, whichever engine it is for.
struct ChoiceRules
{
    bool insist = false;      // send again within the cooldown
    bool onlyChanged = false; // leave out what is unchanged since it was taken
    std::string insistHint;   // how the user insists, in the caller's terms
    bool includeNotReady = false; // send pages the site check found not ready
    std::string includeNotReadyHint;
    std::string takenBy; // the engine's name where it is not IndexNow, whose endpoints "receive"
};

// Why a page is not announced now, or empty: the hold-back by when this
// engine last took it (holdBackReason), then the site check's verdict.
std::string choiceExclusion(std::optional<Seconds> lastTaken, std::string_view url,
                            std::optional<Seconds> lastModified, Seconds now,
                            const site_check::CheckStore& checks, const ChoiceRules& rules);

} // namespace orlavo::indexnow
