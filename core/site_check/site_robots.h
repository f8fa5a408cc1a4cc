#pragma once

#include "core/site_check/crawlers.h"
#include "core/site_check/robots_matcher.h"
#include "core/site_check/robots_txt.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::site_check {

enum class RobotsState {
    Read,        // answered 2xx: its rules apply
    Missing,     // answered 4xx (or too many redirects): every page may be crawled
    Disallowing, // answered 5xx or 429: crawlers treat every page as disallowed
    Unreachable, // no answer: the same for crawlers, and unknown to us for now
};

// What a site's /robots.txt turned out to be, with the reason in words.
struct RobotsAccess
{
    RobotsState state = RobotsState::Missing;
    std::string reason;
    RobotsTxt robots; // when Read
};

// From the final answer to the robots.txt request (redirects followed).
RobotsAccess robotsFromAnswer(int status, std::string_view body);
// When the redirects ran out: the RFC lets crawlers treat it as missing.
RobotsAccess robotsAfterRedirectProblem(const std::string& problem);
RobotsAccess robotsUnreachable(const std::string& why);

// The address of a site's robots.txt ("https://example.com" -> ".../robots.txt").
std::string robotsAddress(std::string_view site);

// A site's robots.txt ready to judge many pages for each checked crawler.
// Not copyable: the matchers point into the rules it holds.
class SiteRobots
{
public:
    explicit SiteRobots(RobotsAccess access, std::span<const Crawler> crawlers = checkedCrawlers());
    SiteRobots(const SiteRobots&) = delete;
    SiteRobots& operator=(const SiteRobots&) = delete;
    SiteRobots(SiteRobots&&) = default;

    const RobotsAccess& access() const { return access_; }
    std::span<const Crawler> crawlers() const { return crawlers_; }
    // For crawler i of crawlers(); allowed when the file is missing.
    RobotsDecision decide(std::size_t crawler, std::string_view path) const;
    // The group this program keeps to (its own product token, else "*").
    const RobotsMatcher& own() const { return own_; }
    // True when no page of the site may be fetched at all: the file answered
    // 5xx or 429, or never answered.
    bool closesSite() const;

private:
    RobotsAccess access_;
    std::span<const Crawler> crawlers_;
    std::vector<RobotsMatcher> matchers_;
    RobotsMatcher own_;
};

} // namespace orlavo::site_check
