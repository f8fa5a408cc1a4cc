#pragma once

// Which pages of a sitemap an announcement takes: the new, the changed since
// their last accepted announcement, and those never checked. The rest is
// left alone, so a run over a large site where nothing changed does nothing.

#include "core/indexnow/time_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::store {
class Database;
}
namespace orlavo::site_check {
class CheckStore;
}

namespace orlavo::announce {

using indexnow::Seconds;

enum class Due {
    No,
    New,          // never accepted by an engine
    Changed,      // its sitemap date is newer than its last acceptance
    NeverChecked, // accepted, but never site-checked
    KeptNotReady, // never accepted, and its kept check, not ready, still stands
};

// lastAccepted: when an engine last took the page; sitemapDate: the date the
// sitemap gives it; checked: the site check has a record of it.
Due dueReason(std::optional<Seconds> lastAccepted, std::optional<Seconds> sitemapDate, bool checked);

std::string_view dueText(Due due);

// Whether a page's kept check stands at `now` (seconds since 1970), so that
// it is not fetched again: younger than maxAge hours' worth of seconds, not
// "could not check", and not older than the date the sitemap gives the page.
bool keptCheckStands(const site_check::CheckStore& kept, std::string_view address,
                     std::optional<Seconds> sitemapDate, std::int64_t now, std::int64_t maxAgeSeconds);

// The Due of each address (dates: the sitemap's, one per address or none),
// from what the database keeps of the sitemap's own pages only: when IndexNow
// last took each and whether the site check has a record of it. A page never
// accepted whose kept check found it not ready is left alone while that check
// stands. Throws DatabaseError.
std::vector<Due> dueOfPages(store::Database& db, const std::vector<std::string>& urls,
                            const std::vector<std::optional<Seconds>>& dates, std::int64_t now,
                            std::int64_t maxAgeSeconds);

} // namespace orlavo::announce
