#pragma once

#include "core/site_check/page_verdict.h"
#include "core/site_check/site_robots.h"

#include <string>
#include <vector>

namespace orlavo::site_check {

// What a check found about a site as a whole.
struct SiteSummary
{
    std::string site; // "https://example.com"
    RobotsState robotsState = RobotsState::Missing;
    std::string robotsReason;
    std::vector<std::string> robotsNotes;  // "line N: why", lines passed over
    std::vector<std::string> sitemaps;     // named in robots.txt
    std::string sitemapCheck;              // what fetching the first one gave; empty when none was fetched
    int pages = 0;
    int ready = 0;
    int notReady = 0;
    int unknown = 0;

    void count(Readiness readiness);
};

// The summary for a robots.txt just read.
SiteSummary summaryOf(const std::string& site, const RobotsAccess& access);

// "reachable (answers 200)", "not reachable: answers 404", "not reachable: <why>".
std::string sitemapCheckText(int status, const std::string& failure);

// The summary in lines for people: robots.txt, sitemap, pages.
std::vector<std::string> describeSite(const SiteSummary& summary);

} // namespace orlavo::site_check
