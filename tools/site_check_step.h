#pragma once

// The site check of a list of pages with the results kept in the database:
// what "orlavo-cli site check" does, for every command that checks pages.

#include "core/site_check/check_store.h"
#include "core/site_check/site_summary.h"
#include "net/site_checker.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::cli {

// A page's result: fresh from this run, or kept from an earlier one.
struct CheckedPage
{
    std::string address;
    site_check::Readiness readiness = site_check::Readiness::Unknown;
    std::vector<std::string> reasons;
    std::vector<site_check::Hop> chain;
    std::vector<site_check::Readiness> crawlers; // empty when kept
    std::int64_t checkedAt = 0;
    bool kept = false;
};

struct SiteCheckRun
{
    std::vector<CheckedPage> pages; // one per address given, in its order
    std::vector<site_check::SiteSummary> sites;
};

// Says whether the kept record of the address at `index` stands, so that it
// is not fetched again.
using KeepCheck = std::function<bool(std::size_t index, const site_check::CheckStore& kept)>;

// Checks the pages whose kept result does not stand, at the program's pace
// (`pace`: tests only), keeps the new results, and waits for the end.
// Problems with the database go to standard error; the check goes on.
SiteCheckRun checkPagesAndWait(store::Database& database, const std::vector<std::string>& urls,
                               const KeepCheck& keep, std::int64_t now,
                               const std::optional<net::SitePace>& pace = std::nullopt);

} // namespace orlavo::cli
