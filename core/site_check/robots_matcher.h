#pragma once

#include "core/site_check/robots_txt.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

struct RobotsDecision
{
    bool allowed = true;
    const RobotsRule* rule = nullptr; // the deciding line; none when no rule matched
};

// The rules of a robots.txt for one crawler: the groups that name its
// product token merged, else those of the most specific token it extends
// ("googlebot" for googlebot-news), else the "*" groups, else none.
// Holds pointers into the RobotsTxt, which must outlive it.
class RobotsMatcher
{
public:
    RobotsMatcher(const RobotsTxt& robots, std::string_view agent);

    // For a path and query as robotsPath gives it: the longest matching
    // pattern decides, Allow winning a tie; /robots.txt is always allowed.
    RobotsDecision decide(std::string_view path) const;

    // The group's token that applies ("*" or a product token), empty when none does.
    const std::string& groupAgent() const { return groupAgent_; }
    std::optional<double> crawlDelaySeconds() const { return crawlDelay_; }

private:
    struct Rule
    {
        const RobotsRule* rule;
        std::string_view literalPrefix; // the pattern up to its first wildcard
    };
    std::vector<Rule> rules_; // longest pattern first, Allow before Disallow
    std::string groupAgent_;
    std::optional<double> crawlDelay_;
};

} // namespace orlavo::site_check
