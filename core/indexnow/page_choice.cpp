/*
 * Decides why a page is left out of an announcement. The hold-back by when it was last taken and
 * whether it changed is tried first; the site check's not-ready verdict is asked only when that
 * finds nothing and the rules do not include not-ready pages.
 */
#include "core/indexnow/page_choice.h"

#include "core/indexnow/ledger.h"
#include "core/site_check/check_store.h"

namespace orlavo::indexnow {

std::string choiceExclusion(std::optional<Seconds> lastTaken, std::string_view url,
                            std::optional<Seconds> lastModified, Seconds now,
                            const site_check::CheckStore& checks, const ChoiceRules& rules)
{
    std::string why = holdBackReason(lastTaken, lastModified, now, rules.insist, rules.onlyChanged, rules.insistHint,
                                     rules.takenBy);
    if (why.empty() && !rules.includeNotReady)
        why = checks.notReadyReason(url, rules.includeNotReadyHint);
    return why;
}

} // namespace orlavo::indexnow
