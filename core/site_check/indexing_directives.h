#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

// Directives for one crawler ("googlebot"), or for all when agent is empty,
// in lower case.
struct AgentDirectives
{
    std::string agent;
    std::vector<std::string> directives;
};

// The directives of a robots meta tag's content: "noindex, nofollow".
std::vector<std::string> parseDirectiveList(std::string_view content);

// The directives of one X-Robots-Tag header value. A value may name the
// crawler it is for ("googlebot: noindex") and, joined, hold several parts
// for several crawlers ("googlebot: noindex, bingbot: nofollow").
std::vector<AgentDirectives> parseXRobotsTag(std::string_view value);

// The directive that keeps a page out of the index ("noindex" or "none"), or
// empty.
std::string indexingBlocker(const std::vector<std::string>& directives);

} // namespace orlavo::site_check
