/*
 * Turns the outcome of fetching a site's robots.txt into a state with a reason in words, and
 * builds one matcher per crawler over the parsed rules so decide can answer page after page; only
 * a read file's rules are consulted, otherwise the state alone decides.
 */
#include "core/site_check/site_robots.h"

namespace orlavo::site_check {

RobotsAccess robotsFromAnswer(int status, std::string_view body)
{
    const std::string answers = "robots.txt answers " + std::to_string(status);
    if (status >= 200 && status < 300) {
        RobotsAccess access{RobotsState::Read, answers, parseRobotsTxt(body)};
        if (access.robots.truncated)
            access.reason += "; only its first 512 KiB were read";
        return access;
    }
    // Too many requests is a server's trouble, not a missing file.
    if (status == 429 || status >= 500)
        return {RobotsState::Disallowing, answers + ": crawlers treat every page as disallowed", {}};
    // Any other status, such as 404, leaves the file missing: "robots.txt answers 404: every page
    // may be crawled".
    return {RobotsState::Missing, answers + ": every page may be crawled", {}};
}

RobotsAccess robotsAfterRedirectProblem(const std::string& problem)
{
    return {RobotsState::Missing, "robots.txt " + problem + ": crawlers treat it as missing, every page may be crawled", {}};
}

RobotsAccess robotsUnreachable(const std::string& why)
{
    return {RobotsState::Unreachable,
            "robots.txt could not be fetched (" + why + "): crawlers treat every page as disallowed while that lasts",
            {}};
}

bool SiteRobots::closesSite() const
{
    return access_.state == RobotsState::Disallowing || access_.state == RobotsState::Unreachable;
}

std::string robotsAddress(std::string_view site) { return std::string(site) + "/robots.txt"; }

SiteRobots::SiteRobots(RobotsAccess access, std::span<const Crawler> crawlers)
    : access_(std::move(access))
    , crawlers_(crawlers)
    , own_(access_.robots, OwnProductName)
{
    // The matchers are built from access_, the member, after the argument is moved in, so they
    // point into rules this object holds.
    matchers_.reserve(crawlers.size());
    for (const Crawler& c : crawlers)
        matchers_.emplace_back(access_.robots, c.token);
}

RobotsDecision SiteRobots::decide(std::size_t crawler, std::string_view path) const
{
    // Without read rules no matcher is asked: Missing allows, Disallowing and Unreachable refuse,
    // and no rule is given as the reason.
    if (access_.state != RobotsState::Read)
        return {access_.state == RobotsState::Missing, nullptr};
    // at throws std::out_of_range for an index past crawlers().
    return matchers_.at(crawler).decide(path);
}

} // namespace orlavo::site_check
