/*
 * Plans an engine submission with IndexNow's request planner and gives it two hooks. The first
 * loads, for the addresses it is handed, when this engine last accepted each page. The second
 * decides for each address whether it is left out, and why.
 */
#include "core/engines/engine_plan.h"

#include "core/engines/engine_store.h"
#include "core/site_check/address.h"
#include "core/site_check/check_store.h"
#include "core/store/page_rows.h"

#include <memory>
#include <unordered_map>

namespace orlavo::engines {

indexnow::Plan planSubmission(store::Database& db, Engine engine, std::string_view siteAddress, PageSource source,
                              const indexnow::ChoiceRules& rules, Seconds now, std::size_t batchSize)
{
    // The state the hooks use lives behind shared pointers, so every copy of the lambdas held by
    // options shares it. The site check's store stays empty when the rules include pages that are
    // not ready.
    auto checks = std::make_shared<site_check::CheckStore>();
    if (!rules.includeNotReady)
        *checks = site_check::CheckStore::load(db);
    auto taken = std::make_shared<std::unordered_map<std::string, Seconds>>();
    const std::optional<std::string> site = site_check::siteOf(siteAddress);
    auto dates = std::make_shared<std::vector<std::optional<Seconds>>>(std::move(source.lastModified));
    indexnow::PlanOptions options;
    options.maxPerRequest = batchSize;
    options.beforeExclude = [&db, engine, taken](const std::vector<std::string_view>& urls) {
        *taken = lastTaken(db, engine, urls);
    };
    // The same text is used afterwards to pick out these entries in plan.leftOut, by exact
    // comparison.
    const std::string otherSite = "not an address of the site " + site.value_or(std::string(siteAddress));
    options.exclude = [=, &rules](const std::string& url, std::size_t index) -> std::string {
        if (site_check::siteOf(url) != site)
            return otherSite;
        const std::optional<std::string> key = site_check::comparableAddress(url);
        // taken is keyed by normalised address, as lastTaken fills it, so url is normalised the
        // same way before the lookup.
        const auto found = key ? taken->find(*key) : taken->end();
        const std::optional<Seconds> last = found != taken->end() ? std::optional(found->second) : std::nullopt;
        // The date list may be empty; in that case every address goes in without a date.
        return indexnow::choiceExclusion(last, url, index < dates->size() ? (*dates)[index] : std::nullopt, now,
                                         *checks, rules);
    };
    indexnow::Plan plan = indexnow::planRequests(std::move(source.urls), options);
    // Another site's address is refused, not merely held back.
    for (indexnow::LeftOut& l : plan.leftOut)
        if (l.reason == otherSite)
            l.heldBack = false;
    return plan;
}

} // namespace orlavo::engines
