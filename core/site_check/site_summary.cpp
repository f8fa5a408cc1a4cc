/*
 * Builds a site's summary and words it for people: summaryOf fills the robots.txt part, count adds
 * each page's readiness, and describeSite turns the whole into lines, robots.txt first and the
 * page counts last.
 */
#include "core/site_check/site_summary.h"

namespace orlavo::site_check {

void SiteSummary::count(Readiness readiness)
{
    // When only count changes them, pages equals ready plus notReady plus unknown, as each call
    // adds to exactly one.
    ++pages;
    switch (readiness) {
    case Readiness::Ready:
        ++ready;
        break;
    case Readiness::NotReady:
        ++notReady;
        break;
    case Readiness::Unknown:
        ++unknown;
        break;
    }
}

SiteSummary summaryOf(const std::string& site, const RobotsAccess& access)
{
    SiteSummary s;
    s.site = site;
    s.robotsState = access.state;
    s.robotsReason = access.reason;
    s.sitemaps = access.robots.sitemaps;
    for (const RobotsNote& n : access.robots.notes)
        s.robotsNotes.push_back("line " + std::to_string(n.line) + ": " + n.text);
    // Notes past the kept ones become one line, such as "12 more lines passed over".
    if (access.robots.notesLeftOut > 0)
        s.robotsNotes.push_back(std::to_string(access.robots.notesLeftOut) + " more lines passed over");
    return s;
}

std::string sitemapCheckText(int status, const std::string& failure)
{
    // A failure wins over any status given with it.
    if (!failure.empty())
        return "not reachable: " + failure;
    if (status >= 200 && status < 300)
        return "reachable (answers " + std::to_string(status) + ")";
    return "not reachable: answers " + std::to_string(status);
}

std::vector<std::string> describeSite(const SiteSummary& s)
{
    std::vector<std::string> lines{s.robotsReason};
    // Through summaryOf only a read file has sitemaps, so a missing or closed file gets no sitemap
    // line. Example: three sitemaps give "robots.txt names 3 sitemaps, first: <address>", with the
    // check after a comma when one was fetched.
    if (s.robotsState == RobotsState::Read && s.sitemaps.empty())
        lines.push_back("robots.txt names no sitemap: a Sitemap: line is how crawlers find one");
    else if (!s.sitemaps.empty())
        lines.push_back("robots.txt names " + std::to_string(s.sitemaps.size())
                        + (s.sitemaps.size() == 1 ? " sitemap: " : " sitemaps, first: ") + s.sitemaps.front()
                        + (s.sitemapCheck.empty() ? "" : ", " + s.sitemapCheck));
    for (const std::string& note : s.robotsNotes)
        lines.push_back("robots.txt " + note);
    // "1 page:" in the singular, "pages:" otherwise, including 0.
    lines.push_back(std::to_string(s.pages) + (s.pages == 1 ? " page: " : " pages: ") + std::to_string(s.ready)
                    + " ready, " + std::to_string(s.notReady) + " not ready, " + std::to_string(s.unknown)
                    + " could not check");
    return lines;
}

} // namespace orlavo::site_check
