/*
 * Picks the robots.txt groups that apply to one crawler, merges their rules, and sorts them so the
 * first match is the deciding one; the literal prefix of each pattern is a cheap filter before the
 * wildcard match.
 */
#include "core/site_check/robots_matcher.h"

#include "core/site_check/path_matching.h"

#include <algorithm>

namespace orlavo::site_check {

namespace {

// The group token the agent falls under: its own, else the longest one it
// extends at a '-', else "*", else empty.
std::string chooseGroupAgent(const RobotsTxt& robots, const std::string& token)
{
    // Example: for "googlebot-news" with groups "googlebot" and "*", no exact match exists,
    // "googlebot" extends at a '-' and wins; "*" is used only when no such token fits.
    std::string best;
    bool anyStar = false;
    for (const RobotsGroup& g : robots.groups) {
        for (const std::string& a : g.agents) {
            if (a == "*") {
                anyStar = true;
            } else if (a == token) {
                return token;
            } else if (token.size() > a.size() && token.starts_with(a) && token[a.size()] == '-'
                       && a.size() > best.size()) {
                best = a;
            }
        }
    }
    if (best.empty() && anyStar)
        return "*";
    return best;
}

} // namespace

RobotsMatcher::RobotsMatcher(const RobotsTxt& robots, std::string_view agent)
    : groupAgent_(chooseGroupAgent(robots, productToken(agent)))
{
    if (groupAgent_.empty())
        return;
    for (const RobotsGroup& g : robots.groups) {
        if (std::find(g.agents.begin(), g.agents.end(), groupAgent_) == g.agents.end())
            continue;
        for (const RobotsRule& r : g.rules) {
            const std::string_view pattern = r.pattern;
            // The view points into the rule's pattern, which lives in the RobotsTxt.
            rules_.push_back({&r, pattern.substr(0, pattern.find_first_of("*$"))});
        }
        // Of several merged groups, the last one that gives a crawl delay sets it.
        if (g.crawlDelaySeconds)
            crawlDelay_ = g.crawlDelaySeconds;
    }
    // Example: Disallow "/a" and Allow "/a/b"; for "/a/b/c" the longer Allow is tried first and
    // decides. The stable sort keeps file order among otherwise equal rules.
    std::stable_sort(rules_.begin(), rules_.end(), [](const Rule& a, const Rule& b) {
        if (a.rule->pattern.size() != b.rule->pattern.size())
            return a.rule->pattern.size() > b.rule->pattern.size();
        return a.rule->kind == RuleKind::Allow && b.rule->kind != RuleKind::Allow;
    });
}

RobotsDecision RobotsMatcher::decide(std::string_view path) const
{
    if (path == "/robots.txt")
        return {};
    for (const Rule& r : rules_) {
        if (path.starts_with(r.literalPrefix) && patternMatches(r.rule->pattern, path))
            return {r.rule->kind == RuleKind::Allow, r.rule};
    }
    return {};
}

} // namespace orlavo::site_check
