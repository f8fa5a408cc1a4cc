/*
 * Decides whether a fetched page can be announced by feeding findings into a Judge that holds one
 * readiness per checked crawler plus the reasons. judgePage applies robots.txt first, then the
 * fetch failure, redirects and status, and for a 2xx answer the noindex directives, canonical
 * targets and unfinished reading. finish folds the per-crawler values into one, NotReady over
 * Unknown over Ready.
 */
#include "core/site_check/page_verdict.h"

#include "core/site_check/address.h"
#include "core/site_check/indexing_directives.h"
#include "core/site_check/link_header.h"
#include "core/site_check/path_matching.h"

#include <algorithm>

namespace orlavo::site_check {

namespace {

// Builds a verdict one finding at a time; a finding may hold for every
// crawler or for some.
class Judge
{
public:
    Judge(const PageAnswer& answer, const SiteRobots& robots)
        : robots_(robots)
    {
        verdict_.address = answer.address;
        verdict_.chain = answer.chain;
        // Every crawler starts Ready; findings can only lower it.
        verdict_.crawlerReadiness.assign(robots.crawlers().size(), Readiness::Ready);
    }

    void forAll(Readiness r, std::string reason)
    {
        for (std::size_t i = 0; i < verdict_.crawlerReadiness.size(); ++i)
            mark(i, r);
        verdict_.reasons.push_back(std::move(reason));
    }

    void mark(std::size_t crawler, Readiness r)
    {
        Readiness& current = verdict_.crawlerReadiness[crawler];
        // Readiness only worsens: Ready can become anything, Unknown only NotReady, and NotReady
        // stays, so Unknown then NotReady and NotReady then Unknown both end NotReady.
        if (current == Readiness::Ready || r == Readiness::NotReady)
            current = r;
    }

    void addReason(std::string reason) { verdict_.reasons.push_back(std::move(reason)); }

    bool anyReady() const
    {
        const auto& r = verdict_.crawlerReadiness;
        return std::find(r.begin(), r.end(), Readiness::Ready) != r.end();
    }

    PageVerdict finish()
    {
        const auto& r = verdict_.crawlerReadiness;
        // E.g. {Ready, Unknown, Ready} gives Unknown; a NotReady for even one crawler makes the
        // whole page NotReady.
        verdict_.readiness = std::count(r.begin(), r.end(), Readiness::NotReady) ? Readiness::NotReady
            : std::count(r.begin(), r.end(), Readiness::Unknown)                ? Readiness::Unknown
                                                                                 : Readiness::Ready;
        return std::move(verdict_);
    }

    const SiteRobots& robots_;

private:
    PageVerdict verdict_;
};

// "*", "*, Googlebot and Bingbot".
std::string crawlerList(const std::vector<std::string_view>& names)
{
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For {"*","Googlebot","Bingbot"}: i=1 adds ", ", i=2 is last and adds " and ".
        if (i > 0)
            out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

void judgeRobots(Judge& judge, const std::string& address)
{
    const SiteRobots& robots = judge.robots_;
    switch (robots.access().state) {
    case RobotsState::Read:
        break;
    // No robots.txt leaves every crawler open; a disallowing or unreachable one judges all
    // crawlers at once, without reading rules.
    case RobotsState::Missing:
        return;
    case RobotsState::Disallowing:
        return judge.forAll(Readiness::NotReady, robots.access().reason);
    case RobotsState::Unreachable:
        return judge.forAll(Readiness::Unknown, robots.access().reason);
    }
    const std::string path = robotsPath(address);
    // One reason per deciding line, naming every crawler it blocks.
    std::vector<std::pair<const RobotsRule*, std::vector<std::string_view>>> blocks;
    for (std::size_t i = 0; i < robots.crawlers().size(); ++i) {
        const RobotsDecision d = robots.decide(i, path);
        if (d.allowed)
            continue;
        judge.mark(i, Readiness::NotReady);
        auto it = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.first == d.rule; });
        if (it == blocks.end())
            it = blocks.insert(blocks.end(), {d.rule, {}});
        it->second.push_back(robots.crawlers()[i].name);
    }
    for (const auto& [rule, names] : blocks) {
        judge.addReason("blocked for " + crawlerList(names) + " by robots.txt line " + std::to_string(rule->line)
                        + ": " + rule->text);
    }
}

std::string blockerWords(const std::string& blocker)
{
    // Shows "none" as "none (noindex)" so the reason says what it blocks.
    return blocker == "none" ? "none (noindex)" : blocker;
}

// noindex from the X-Robots-Tag headers and the robots meta tags, for all
// crawlers or for the one they name.
void judgeIndexing(Judge& judge, const PageAnswer& answer)
{
    const auto crawlers = judge.robots_.crawlers();
    auto apply = [&](const std::string& agent, const std::vector<std::string>& directives, const std::string& where,
                     bool byMetaName) {
        const std::string blocker = indexingBlocker(directives);
        if (blocker.empty())
            return;
        if (agent.empty()) {
            judge.forAll(Readiness::NotReady, blockerWords(blocker) + " in " + where);
            return;
        }
        for (std::size_t i = 0; i < crawlers.size(); ++i) {
            const Crawler& c = crawlers[i];
            // A meta tag reaches a crawler only through its metaName, so the catch-all "*" is
            // never hit by a named meta; a header part may use the token or the metaName, so
            // "yandexbot" and "yandex" both reach YandexBot.
            const bool addressed = byMetaName ? !c.metaName.empty() && agent == c.metaName
                                              : agent == c.token || (!c.metaName.empty() && agent == c.metaName);
            if (!addressed)
                continue;
            judge.mark(i, Readiness::NotReady);
            judge.addReason(blockerWords(blocker) + " for " + std::string(c.name) + " in " + where);
        }
    };
    for (const std::string& value : answer.robotsTags) {
        for (const AgentDirectives& part : parseXRobotsTag(value))
            apply(part.agent, part.directives, "X-Robots-Tag", false);
    }
    if (!answer.head)
        return;
    for (const MetaTag& meta : answer.head->metas) {
        const std::string where = "<meta name=\"" + meta.name + "\">";
        // name="robots" means every crawler and is passed as an empty agent; any other name goes
        // through the per-crawler match, so a name no crawler uses marks nothing.
        apply(meta.name == "robots" ? std::string() : meta.name, parseDirectiveList(meta.content), where, true);
    }
}

void judgeCanonical(Judge& judge, const PageAnswer& answer, const std::string& finalAddress)
{
    // Targets and the final address are compared in their comparable form; a link resolveAddress
    // cannot resolve is dropped before that.
    const std::optional<std::string> own = comparableAddress(finalAddress);
    std::vector<std::string> targets;
    for (const std::string& value : answer.links) {
        for (const std::string& link : canonicalLinks(value)) {
            if (const auto resolved = resolveAddress(finalAddress, link))
                targets.push_back(*resolved);
        }
    }
    if (answer.head) {
        // Head canonicals resolve against <base href> when it resolves, else the final address;
        // Link header targets always use the final address.
        const std::string base = answer.head->baseHref
            ? resolveAddress(finalAddress, *answer.head->baseHref).value_or(finalAddress)
            : finalAddress;
        for (const std::string& link : answer.head->canonicals) {
            if (const auto resolved = resolveAddress(base, link))
                targets.push_back(*resolved);
        }
    }
    // An address that cannot be read is ignored by crawlers too.
    for (const std::string& target : targets) {
        // The first target pointing elsewhere marks every crawler NotReady and stops; several
        // canonicals that all name this page pass.
        if (comparableAddress(target) != own)
            return judge.forAll(Readiness::NotReady, "canonical is " + target);
    }
}

} // namespace

PageVerdict judgePage(const PageAnswer& answer, const SiteRobots& robots)
{
    Judge judge(answer, robots);
    judgeRobots(judge, answer.address);
    // When robots.txt closes the site and nothing was fetched or failed, the robots findings alone
    // are the verdict.
    if (robots.closesSite() && answer.chain.empty() && answer.failure.empty())
        return judge.finish();

    if (!answer.failure.empty()) {
        // A temporary failure only makes the page Unknown; a lasting one makes it NotReady.
        judge.forAll(answer.failureIsTemporary ? Readiness::Unknown : Readiness::NotReady, answer.failure);
        return judge.finish();
    }
    if (answer.chain.empty()) {
        judge.forAll(Readiness::Unknown, "not fetched");
        return judge.finish();
    }
    const Hop& final = answer.chain.back();
    // A chain of more than one hop means a redirect: the page is NotReady, yet the final hop's
    // status and directives are still judged.
    if (answer.chain.size() > 1)
        judge.forAll(Readiness::NotReady, "redirects to " + final.address + ": announce that address");

    const int status = final.status;
    // 429 and 5xx may pass, so they give Unknown; any other non-2xx, such as 404 or a 1xx, gives
    // NotReady.
    if (status == 429 || status >= 500) {
        judge.forAll(Readiness::Unknown, "answers " + std::to_string(status) + " for now: check again later");
    } else if (status < 200 || status >= 300) {
        judge.forAll(Readiness::NotReady, "answers " + std::to_string(status));
    } else {
        judgeIndexing(judge, answer);
        judgeCanonical(judge, answer, final.address);
        // What came may already tell "not ready"; "ready" needs all of it.
        if (!answer.unfinished.empty() && judge.anyReady())
            judge.forAll(Readiness::Unknown, answer.unfinished);
    }
    return judge.finish();
}

std::string closedRedirect(const SiteRobots& targetRobots, const std::string& target)
{
    const std::string closed = "redirects to " + target + " which robots.txt closes to ";
    const auto crawlers = targetRobots.crawlers();
    const std::string path = robotsPath(target);
    // A robots.txt that failed closes every path to every crawler.
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < crawlers.size(); ++i) {
        if (!targetRobots.decide(i, path).allowed)
            names.push_back(crawlers[i].name);
    }
    // When every crawler is closed the reason says "crawlers" instead of listing them; with none
    // closed, the program's own robots group is checked next.
    if (!names.empty())
        return closed + (names.size() == crawlers.size() ? std::string("crawlers") : crawlerList(names));
    if (!targetRobots.own().decide(path).allowed)
        return closed + "this program";
    return {};
}

std::string_view readinessText(Readiness readiness)
{
    switch (readiness) {
    case Readiness::Ready:
        return "ready";
    case Readiness::NotReady:
        return "not ready";
    case Readiness::Unknown:
        break;
    }
    // Unknown, and any value outside the enum, reads "could not check".
    return "could not check";
}

} // namespace orlavo::site_check
