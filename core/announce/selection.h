#pragma once

// Which pages of a sitemap an announcement takes: the new, the changed since
// their last accepted announcement, and those never checked. The rest is
// left alone, so a run over a large site where nothing changed does nothing.

#include "core/indexnow/time_text.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace orlavo::announce {

using indexnow::Seconds;

enum class Due {
    No,
    New,          // never accepted by an engine
    Changed,      // its sitemap date is newer than its last acceptance
    NeverChecked, // accepted, but never site-checked
};

// lastAccepted: when an engine last took the page; sitemapDate: the date the
// sitemap gives it; checked: the site check has a record of it.
Due dueReason(std::optional<Seconds> lastAccepted, std::optional<Seconds> sitemapDate, bool checked);

std::string_view dueText(Due due);

} // namespace orlavo::announce
