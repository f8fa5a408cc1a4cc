/*
 * Splits robots directives into lower-case words. parseDirectiveList cuts a meta content at
 * commas. parseXRobotsTag builds on it to sort header items into groups per named crawler.
 * indexingBlocker scans one group's words for those that keep a page out of the index.
 */
#include "core/site_check/indexing_directives.h"

#include "core/site_check/ascii_text.h"

#include <algorithm>
#include <array>

namespace orlavo::site_check {

namespace {

std::string lowerTrimmed(std::string_view s) { return loweredAscii(trimBlanks(s)); }

// Directives written "name: value"; any other word before a ':' names a crawler.
constexpr std::array ValuedDirectives = {
    std::string_view("unavailable_after"), std::string_view("max-snippet"),
    std::string_view("max-image-preview"), std::string_view("max-video-preview"),
};

bool isValuedDirective(std::string_view name)
{
    return std::find(ValuedDirectives.begin(), ValuedDirectives.end(), name) != ValuedDirectives.end();
}

bool isAgentName(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace

std::vector<std::string> parseDirectiveList(std::string_view content)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop runs one past the last comma so the text after it is read; empty items from ",," or
    // a trailing comma are dropped: "NoIndex, , Follow" gives {"noindex","follow"}.
    while (start <= content.size()) {
        const std::size_t comma = std::min(content.find(',', start), content.size());
        std::string item = lowerTrimmed(content.substr(start, comma - start));
        if (!item.empty())
            out.push_back(std::move(item));
        start = comma + 1;
    }
    return out;
}

std::vector<AgentDirectives> parseXRobotsTag(std::string_view value)
{
    // Slot 0 gathers items before any crawler name, for all crawlers; it is erased at the end if
    // nothing landed in it.
    std::vector<AgentDirectives> out(1);
    for (std::string item : parseDirectiveList(value)) {
        const std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
            const std::string name = lowerTrimmed(std::string_view(item).substr(0, colon));
            // A word before ':' opens a new group only when it is no valued directive and uses
            // just a-z, 0-9, '-' and '_'; later items join that group until the next name, so
            // "googlebot: noindex, nofollow" puts both under googlebot.
            if (!isValuedDirective(name) && isAgentName(name)) {
                out.push_back({name, {}});
                item = lowerTrimmed(std::string_view(item).substr(colon + 1));
            }
        }
        if (item.empty())
            continue;
        // Valued directives are kept whole rather than split at blanks, since a value such as an
        // unavailable_after time may hold blanks.
        if (isValuedDirective(lowerTrimmed(std::string_view(item).substr(0, item.find(':'))))) {
            out.back().directives.push_back(std::move(item));
            continue;
        }
        // "googlebot: noindex nofollow" is seen too: blanks part directives as commas do.
        for (std::size_t start = 0; start < item.size();) {
            const std::size_t blank = std::min(item.find_first_of(" \t", start), item.size());
            if (blank > start)
                out.back().directives.push_back(item.substr(start, blank - start));
            start = blank + 1;
        }
    }
    if (out.front().directives.empty())
        out.erase(out.begin());
    return out;
}

std::string indexingBlocker(const std::vector<std::string>& directives)
{
    for (const std::string& d : directives) {
        // The first blocker in list order is returned.
        if (d == "noindex" || d == "none")
            return d;
    }
    return {};
}

} // namespace orlavo::site_check
