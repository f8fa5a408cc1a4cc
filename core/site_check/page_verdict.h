#pragma once

#include "core/site_check/html_head.h"
#include "core/site_check/site_robots.h"

#include <optional>
#include <string>
#include <vector>

namespace orlavo::site_check {

enum class Readiness {
    Ready,    // every checked crawler may crawl and index it
    NotReady, // at least one may not, for a reason on the site
    Unknown,  // could not be checked for now
};

struct Hop
{
    std::string address;
    int status = 0;
};

// What fetching a page gave.
struct PageAnswer
{
    std::string address;  // as asked: the address that would be announced
    std::vector<Hop> chain; // every answer in order, the final one last
    std::string failure;  // why no usable final answer came; empty when one did
    bool failureIsTemporary = true; // a time-out, a refused connection; not a redirect loop
    std::vector<std::string> robotsTags; // X-Robots-Tag values of the final answer
    std::vector<std::string> links;      // Link values of the final answer
    std::optional<HtmlHead> head;        // when the final answer is HTML
    // Why the final answer's body stopped before its end (a time limit);
    // what came before still counts.
    std::string unfinished;
};

struct PageVerdict
{
    std::string address;
    Readiness readiness = Readiness::Unknown;
    std::vector<std::string> reasons;     // why not ready, or why unknown, weightiest first
    std::vector<Readiness> crawlerReadiness; // one per crawler of the site's robots
    std::vector<Hop> chain;
};

// A page of a site whose robots.txt closes it (closesSite) is judged from an
// answer with nothing fetched: the robots.txt's reason is the verdict.
PageVerdict judgePage(const PageAnswer& answer, const SiteRobots& robots);

// Why a redirect to `target` is not followed: the target site's robots.txt
// closes it to the checked crawlers or to this program. Empty when it may be
// fetched.
std::string closedRedirect(const SiteRobots& targetRobots, const std::string& target);

// "ready", "not ready", "could not check".
std::string_view readinessText(Readiness readiness);

} // namespace orlavo::site_check
