/*
 * Checks whether pages are ready, fetching them site by site at a set pace. start groups the
 * addresses into Host records, and each host fetches its robots.txt before any page. Each page,
 * redirect hop and sitemap probe runs as a ChainFetch tracked in m_chains. pump, driven by a
 * single-shot timer, lets each host start requests up to its in-flight cap and no sooner than its
 * interval. Every page ends in judged and every site with pages in reportIfDone, and finishIfDone
 * ends the check. Since any emit may call cancel or start, code that emits keeps its m_run and
 * stops once running says it changed.
 */
#include "net/site_checker.h"

#include "core/site_check/address.h"
#include "core/site_check/crawlers.h"
#include "core/site_check/html_head.h"
#include "core/site_check/path_matching.h"


#include <algorithm>

namespace orlavo::net {

namespace {

using namespace orlavo::site_check;

bool isHtml(const QString& contentType)
{
    // "Text/HTML; charset=utf-8" gives "text/html" and counts as HTML.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml");
}

} // namespace

SitePace defaultSitePace() { return {}; }

QByteArray siteCheckUserAgent()
{
    return QByteArray(OwnProductName.data(), static_cast<qsizetype>(OwnProductName.size()))
        + "/" ORLAVO_VERSION " (site check)";
}

SiteChecker::SiteChecker(QObject* parent)
    : QObject(parent)
    , m_pace(defaultSitePace())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SiteChecker::pump);
}

SiteChecker::~SiteChecker() = default;

void SiteChecker::start(const std::vector<std::string>& addresses)
{
    // Cancelling first ends a check under way, with finished(true), before this one begins.
    cancel();
    m_clock.start();
    m_busy = true;
    const quint64 run = ++m_run;
    m_total = static_cast<int>(addresses.size());
    m_done = 0;
    std::vector<PageVerdict> refused;
    for (const std::string& a : addresses) {
        const std::optional<std::string> site = siteOf(a);
        // An address with no http or https site is judged at once and belongs to no host.
        if (!site) {
            PageVerdict v;
            v.address = a;
            v.readiness = Readiness::NotReady;
            v.reasons = {"not an http or https address"};
            refused.push_back(std::move(v));
            continue;
        }
        Host& host = hostOf(*site);
        // checked marks hosts that own pages. Hosts met only through a redirect stay unchecked and
        // are never reported.
        host.checked = true;
        host.pages.push_back(a);
        // A duplicate address is queued and judged twice.
        ++host.pagesLeft;
    }
    // Only hosts made here count toward m_sitesLeft; hosts added later by redirects do not.
    m_sitesLeft = static_cast<int>(m_hosts.size());
    emit progress(0, m_total, -1);
    for (const PageVerdict& v : refused) {
        // Each judged emits, and a slot may cancel or restart the check, so the run is checked
        // each time.
        if (!running(run))
            return;
        judged(nullptr, v);
    }
    if (!running(run))
        return;
    pump();
    // With no addresses, m_total, m_done and m_sitesLeft are all 0, so the check finishes here.
    finishIfDone();
}

void SiteChecker::cancel()
{
    ++m_run;
    m_timer.stop();
    const bool wasBusy = m_busy;
    m_busy = false;
    discardChains();
    m_hosts.clear();
    if (wasBusy)
        emit finished(true);
}

void SiteChecker::discardChains()
{
    // A chain may be the one whose signal is being handled: it goes a turn later.
    for (const auto& [fetch, chain] : m_chains) {
        // Disconnected first, so no late signal reaches a chain already forgotten.
        fetch->disconnect(this);
        fetch->deleteLater();
    }
    m_chains.clear();
}

SiteChecker::Host& SiteChecker::hostOf(const std::string& site)
{
    const auto [it, added] = m_hosts.try_emplace(site);
    if (added) {
        it->second.site = site;
        it->second.intervalMs = m_pace.intervalMs;
    }
    return it->second;
}

void SiteChecker::pumpSoon()
{
    // Several calls in one turn give one pump; m_pumpAgain tells a pump under way to run again on
    // the next turn.
    m_pumpAgain = true;
    m_timer.start(0);
}

void SiteChecker::pump()
{
    if (!m_busy)
        return;
    m_pumpAgain = false;
    // wake gathers the earliest next start among hosts with work ready and a free slot. For
    // example, at 1200 ms elapsed, with hosts due at 1500 and 1350, the timer sleeps 150 ms.
    qint64 wake = -1;
    for (auto& [site, host] : m_hosts) {
        // false means the check ended and m_hosts may have been cleared, so the loop must stop.
        if (!dispatch(host))
            return;
        if (canSend(host) && host.inFlight < m_pace.inFlightPerHost)
            wake = wake < 0 ? host.nextStartMs : std::min(wake, host.nextStartMs);
    }
    if (m_pumpAgain)
        m_timer.start(0);
    else if (wake >= 0)
        m_timer.start(static_cast<int>(std::max<qint64>(0, wake - m_clock.elapsed())));
}

// Sends what the host may take now; false when the check ended meanwhile.
bool SiteChecker::dispatch(Host& host)
{
    const quint64 run = m_run;
    // robots.txt is asked for once, by a host with pages or with a page request waiting for it.
    // startChain queues it here, and mayGo lets it go without waiting.
    if (!host.robotsAsked) {
        const bool needsRobots = !host.pages.empty()
            || std::any_of(host.requests.begin(), host.requests.end(), [&](ChainFetch* f) { return !mayGo(host, f); });
        if (needsRobots) {
            host.robotsAsked = true;
            startChain(Purpose::Robots, host, robotsAddress(host.site));
        }
    }
    // Each start moves nextStartMs on by intervalMs: with a 1000 ms interval, a host gets at most
    // one start a second.
    while (host.inFlight < m_pace.inFlightPerHost && m_clock.elapsed() >= host.nextStartMs) {
        ChainFetch* fetch = takeRequest(host);
        if (!fetch)
            break;
        const bool go = admitted(host, fetch);
        // admitted may judge a page and emit, so the check may have ended.
        if (!running(run))
            return false;
        if (!go)
            continue;
        Chain& chain = m_chains.at(fetch);
        // at names the host whose slot the fetch holds, so chainRedirected and chainDone can give
        // it back.
        chain.at = host.site;
        ++host.inFlight;
        host.nextStartMs = m_clock.elapsed() + host.intervalMs;
        fetch->send();
    }
    return true;
}

// A page's requests wait for the host's robots.txt; the others need not.
bool SiteChecker::mayGo(const Host& host, ChainFetch* fetch) const
{
    return host.robots || m_chains.at(fetch).purpose != Purpose::Page;
}

bool SiteChecker::canSend(const Host& host) const
{
    return (host.robots && !host.pages.empty())
        || std::any_of(host.requests.begin(), host.requests.end(), [&](ChainFetch* f) { return mayGo(host, f); });
}

// The next request that may go to the host: those of chains under way
// first, then a new page; a page's requests wait for the host's robots.txt.
ChainFetch* SiteChecker::takeRequest(Host& host)
{
    for (auto it = host.requests.begin(); it != host.requests.end(); ++it) {
        if (mayGo(host, *it)) {
            ChainFetch* fetch = *it;
            host.requests.erase(it);
            return fetch;
        }
    }
    if (!host.robots || host.pages.empty())
        return nullptr;
    const std::string address = host.pages.front();
    host.pages.pop_front();
    startChain(Purpose::Page, host, address);
    // startChain queued the new page at siteOf(address), which is this host, so the fetch it made
    // is the last one in requests.
    ChainFetch* fetch = host.requests.back();
    host.requests.pop_back();
    return fetch;
}

// Whether robots.txt lets the request go; a page or redirect it closes is
// judged here, unfetched.
bool SiteChecker::admitted(Host& host, ChainFetch* fetch)
{
    const Chain& chain = m_chains.at(fetch);
    if (chain.purpose != Purpose::Page)
        return true;
    if (!fetch->result().chain.empty()) { // a redirect hop
        // A hop is checked against the robots.txt of the host it goes to; an empty text means
        // allowed.
        std::string closed = closedRedirect(*host.robots, fetch->address());
        if (closed.empty())
            return true;
        fetch->refuse(std::move(closed));
        return false;
    }
    PageAnswer answer;
    answer.address = chain.page;
    // When robots.txt closes the whole site, the program's own group is not asked, and judgePage
    // judges from the robots alone.
    if (!host.robots->closesSite()) {
        // This program keeps to the rules of its own group too.
        const RobotsDecision own = host.robots->own().decide(robotsPath(chain.page));
        if (own.allowed)
            return true;
        answer.failure = "not fetched: robots.txt line " + std::to_string(own.rule->line)
            + " keeps this program out: " + own.rule->text;
    }
    const PageVerdict verdict = judgePage(answer, *host.robots);
    m_chains.erase(fetch);
    fetch->deleteLater();
    judged(&host, verdict);
    return false;
}

void SiteChecker::startChain(Purpose purpose, Host& owner, const std::string& address)
{
    qint64 maxBody = 0;
    ChainFetch::BodyWanted wanted = [](const QString&) { return false; };
    if (purpose == Purpose::Robots) {
        // One byte past the bound, so a robots.txt longer than MaxRobotsBytes can be told from one
        // that just fits.
        maxBody = static_cast<qint64>(MaxRobotsBytes) + 1;
        wanted = [](const QString&) { return true; };
    } else if (purpose == Purpose::Page) {
        maxBody = static_cast<qint64>(MaxHtmlHeadBytes);
        wanted = isHtml;
    } // a sitemap: whether it answers is enough here; reading it is the sitemap reader's work
    FetchLimits limits{m_pace.fetchTimeoutMs, maxBody, siteCheckUserAgent()};
    auto* fetch = new ChainFetch(address, std::move(limits), std::move(wanted), this);
    m_chains.emplace(fetch, Chain{purpose, owner.site, purpose == Purpose::Page ? address : std::string(), {}});
    connect(fetch, &ChainFetch::redirected, this, [this, fetch] { chainRedirected(fetch); });
    connect(fetch, &ChainFetch::done, this, [this, fetch] { chainDone(fetch); });
    hostOf(siteOf(address).value_or(owner.site)).requests.push_back(fetch);
}

void SiteChecker::chainRedirected(ChainFetch* fetch)
{
    Chain& chain = m_chains.at(fetch);
    // The slot is given back at the host left, and at is cleared so it is not given back twice.
    --m_hosts.at(chain.at).inFlight;
    chain.at.clear();
    // The hop waits its turn at the host it goes to.
    hostOf(siteOf(fetch->address()).value_or(chain.owner)).requests.push_back(fetch);
    pumpSoon();
}

void SiteChecker::chainDone(ChainFetch* fetch)
{
    // extract keeps the chain's data after it leaves the map. The fetch emitting done is deleted a
    // turn later, so its result stays readable below.
    const auto node = m_chains.extract(fetch);
    fetch->deleteLater();
    const Chain& chain = node.mapped();
    if (!chain.at.empty())
        --m_hosts.at(chain.at).inFlight;
    pumpSoon();
    Host& owner = m_hosts.at(chain.owner);
    switch (chain.purpose) {
    case Purpose::Robots:
        return robotsDone(owner, fetch->result());
    case Purpose::Page:
        return pageDone(owner, chain.page, fetch->result());
    case Purpose::Sitemap:
        owner.sitemapPending = false;
        owner.summary.sitemapCheck = sitemapCheckText(
            fetch->result().chain.empty() ? 0 : fetch->result().chain.back().status, fetch->result().failure);
        return reportIfDone(owner);
    }
}

void SiteChecker::robotsDone(Host& host, const ChainResult& r)
{
    RobotsAccess access = !r.failure.empty()
        ? (r.failureIsTemporary ? robotsUnreachable(r.failure) : robotsAfterRedirectProblem(r.failure))
        : robotsFromAnswer(r.chain.back().status, std::string_view(r.body.constData(), r.body.size()));
    host.robots = std::make_unique<SiteRobots>(std::move(access));
    const std::optional<double> delay = host.robots->own().crawlDelaySeconds();
    // For example, a Crawl-delay of 2.5 gives 2500 ms, and a delay above the cap gives
    // maxCrawlDelayMs. The host's interval becomes the larger of that and the pace's interval.
    const int delayMs = delay ? static_cast<int>(std::min(*delay * 1000.0, double(m_pace.maxCrawlDelayMs))) : 0;
    host.intervalMs = std::max(m_pace.intervalMs, delayMs);
    // A host reached only by redirect keeps its robots for pacing and admission, but gets no
    // summary.
    if (!host.checked)
        return;
    host.summary = summaryOf(host.site, host.robots->access());
    if (!host.summary.sitemaps.empty())
        probeSitemap(host);
}

void SiteChecker::probeSitemap(Host& host)
{
    // Only the first sitemap that robots.txt lists is probed, resolved against the site's root.
    const std::optional<std::string> address = resolveAddress(host.site + "/", host.summary.sitemaps.front());
    if (!address) {
        host.summary.sitemapCheck = "not reachable: not an http or https address";
        return;
    }
    host.sitemapPending = true;
    startChain(Purpose::Sitemap, host, *address);
}

void SiteChecker::pageDone(Host& host, const std::string& address, const ChainResult& r)
{
    PageAnswer answer;
    answer.address = address;
    answer.chain = r.chain;
    answer.failure = r.failure;
    answer.failureIsTemporary = r.failureIsTemporary;
    answer.robotsTags = r.robotsTags;
    answer.links = r.links;
    answer.unfinished = r.unfinished;
    if (r.failure.empty() && isHtml(r.contentType))
        answer.head = readHtmlHead(std::string_view(r.body.constData(), r.body.size()));
    judged(&host, judgePage(answer, *host.robots));
}

void SiteChecker::judged(Host* host, const PageVerdict& verdict)
{
    const quint64 run = m_run;
    ++m_done;
    emit pageJudged(verdict);
    if (!running(run))
        return;
    const qint64 elapsed = m_clock.elapsed();
    // Time left is estimated as elapsed time per page times pages left: 30000 ms for 10 of 40
    // pages gives 30000 × 30 / 10 = 90000 ms. m_done is at least 1 here.
    emit progress(m_done, m_total, elapsed * (m_total - m_done) / m_done);
    if (!running(run))
        return;
    if (host) {
        host->summary.count(verdict.readiness);
        --host->pagesLeft;
        reportIfDone(*host);
    } else {
        finishIfDone();
    }
}

void SiteChecker::reportIfDone(Host& host)
{
    // A site is reported once, after all its pages, its sitemap probe and its robots.txt.
    if (host.reported || host.pagesLeft > 0 || host.sitemapPending || !host.robots)
        return;
    const quint64 run = m_run;
    host.reported = true;
    --m_sitesLeft;
    emit siteChecked(host.summary);
    if (running(run))
        finishIfDone();
}

void SiteChecker::finishIfDone()
{
    if (!m_busy || m_done < m_total || m_sitesLeft > 0)
        return;
    m_busy = false;
    ++m_run;
    m_timer.stop();
    discardChains();
    emit finished(false);
}

} // namespace orlavo::net
