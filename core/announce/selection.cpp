#include "core/announce/selection.h"

namespace orlavo::announce {

Due dueReason(std::optional<Seconds> lastAccepted, std::optional<Seconds> sitemapDate, bool checked)
{
    if (!lastAccepted)
        return Due::New;
    if (sitemapDate && *sitemapDate > *lastAccepted)
        return Due::Changed;
    if (!checked)
        return Due::NeverChecked;
    return Due::No;
}

std::string_view dueText(Due due)
{
    switch (due) {
    case Due::No:
        return "unchanged";
    case Due::New:
        return "new";
    case Due::Changed:
        return "changed";
    case Due::NeverChecked:
        return "never checked";
    }
    return "unchanged";
}

} // namespace orlavo::announce
