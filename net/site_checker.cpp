#include "net/site_checker.h"

#include "core/site_check/address.h"
#include "core/site_check/crawlers.h"
#include "core/site_check/html_head.h"
#include "core/site_check/path_matching.h"

#include <QStandardPaths>

#include <algorithm>

namespace orlavo::net {

namespace {

using namespace orlavo::site_check;

bool isHtml(const QString& contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml");
}

} // namespace

SitePace defaultSitePace() { return {}; }

std::filesystem::path siteCheckStorePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::filesystem::path(folder.toStdString()) / "site-check.csv";
}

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
    cancel();
    m_clock.start();
    m_busy = true;
    m_total = static_cast<int>(addresses.size());
    m_done = 0;
    std::vector<PageVerdict> refused;
    for (const std::string& a : addresses) {
        const std::optional<std::string> site = siteOf(a);
        if (!site) {
            PageVerdict v;
            v.address = a;
            v.readiness = Readiness::NotReady;
            v.reasons = {"not an http or https address"};
            refused.push_back(std::move(v));
            continue;
        }
        Host& host = m_hosts[*site];
        host.site = *site;
        host.waiting.push_back(a);
        ++host.pagesLeft;
    }
    m_sitesLeft = static_cast<int>(m_hosts.size());
    emit progress(0, m_total, -1);
    for (const PageVerdict& v : refused)
        judged(nullptr, v);
    pump();
    finishIfDone();
}

void SiteChecker::cancel()
{
    m_timer.stop();
    const bool wasBusy = m_busy;
    m_busy = false;
    m_hosts.clear();
    // The fetches still running go with their replies.
    for (ChainFetch* f : findChildren<ChainFetch*>(Qt::FindDirectChildrenOnly))
        delete f;
    if (wasBusy)
        emit finished(true);
}

ChainFetch* SiteChecker::newFetch(const std::string& address, qint64 maxBody, ChainFetch::BodyWanted wanted)
{
    FetchLimits limits{m_pace.fetchTimeoutMs, maxBody, siteCheckUserAgent()};
    return new ChainFetch(m_manager, address, std::move(limits), std::move(wanted), this);
}

void SiteChecker::pump()
{
    if (!m_busy)
        return;
    const qint64 now = m_clock.elapsed();
    qint64 wake = -1;
    for (auto& [site, host] : m_hosts) {
        if (!host.robotsAsked) {
            fetchRobots(host);
            continue;
        }
        if (!host.robots)
            continue; // its pages wait for the robots.txt
        while (!host.waiting.empty() && host.inFlight < m_pace.inFlightPerHost && now >= host.nextStartMs) {
            const std::string address = host.waiting.front();
            host.waiting.pop_front();
            host.nextStartMs = now + host.intervalMs;
            fetchPage(host, address);
            if (!m_busy)
                return;
        }
        if (!host.waiting.empty() && host.inFlight < m_pace.inFlightPerHost)
            wake = wake < 0 ? host.nextStartMs : std::min(wake, host.nextStartMs);
    }
    if (wake >= 0)
        m_timer.start(static_cast<int>(std::max<qint64>(0, wake - now)));
}

void SiteChecker::fetchRobots(Host& host)
{
    host.robotsAsked = true;
    ++host.inFlight;
    host.nextStartMs = m_clock.elapsed() + m_pace.intervalMs;
    ChainFetch* fetch = newFetch(robotsAddress(host.site), static_cast<qint64>(MaxRobotsBytes) + 1,
                                 [](const QString&) { return true; });
    const std::string site = host.site;
    connect(fetch, &ChainFetch::done, this, [this, site, fetch] {
        const auto it = m_hosts.find(site);
        if (it != m_hosts.end())
            robotsDone(it->second, fetch);
        fetch->deleteLater();
    });
    fetch->start();
}

void SiteChecker::robotsDone(Host& host, ChainFetch* fetch)
{
    --host.inFlight;
    const ChainResult& r = fetch->result();
    RobotsAccess access = !r.failure.empty()
        ? (r.failureIsTemporary ? robotsUnreachable(r.failure) : robotsAfterRedirectProblem(r.failure))
        : robotsFromAnswer(r.chain.back().status, std::string_view(r.body.constData(), r.body.size()));
    host.robots = std::make_unique<SiteRobots>(std::move(access));
    host.ownRules = std::make_unique<RobotsMatcher>(host.robots->access().robots, OwnProductName);
    const std::optional<double> delay = host.ownRules->crawlDelaySeconds();
    const int delayMs = delay ? static_cast<int>(std::min(*delay * 1000.0, double(m_pace.maxCrawlDelayMs))) : 0;
    host.intervalMs = std::max(m_pace.intervalMs, delayMs);
    host.summary = summaryOf(host.site, host.robots->access());
    if (!host.summary.sitemaps.empty())
        probeSitemap(host);
    pump();
}

void SiteChecker::probeSitemap(Host& host)
{
    const std::optional<std::string> address = resolveAddress(host.site + "/", host.summary.sitemaps.front());
    if (!address) {
        host.summary.sitemapCheck = "not reachable: not an http or https address";
        return;
    }
    host.sitemapPending = true;
    // Whether it answers is enough here; reading it is the sitemap reader's work.
    ChainFetch* fetch = newFetch(*address, 0, [](const QString&) { return false; });
    const std::string site = host.site;
    connect(fetch, &ChainFetch::done, this, [this, site, fetch] {
        const auto it = m_hosts.find(site);
        if (it != m_hosts.end()) {
            Host& h = it->second;
            const ChainResult& r = fetch->result();
            h.sitemapPending = false;
            h.summary.sitemapCheck = sitemapCheckText(r.chain.empty() ? 0 : r.chain.back().status, r.failure);
            reportIfDone(h);
        }
        fetch->deleteLater();
    });
    fetch->start();
}

void SiteChecker::fetchPage(Host& host, const std::string& address)
{
    // This program keeps to the rules of its own group too.
    if (host.robots->access().state == RobotsState::Read) {
        const RobotsDecision own = host.ownRules->decide(robotsPath(address));
        if (!own.allowed) {
            PageAnswer answer;
            answer.address = address;
            answer.failure = "not fetched: robots.txt line " + std::to_string(own.rule->line)
                + " keeps this program out: " + own.rule->text;
            judged(&host, judgePage(answer, *host.robots));
            return;
        }
    }
    ++host.inFlight;
    ChainFetch* fetch = newFetch(address, static_cast<qint64>(MaxHtmlHeadBytes), isHtml);
    const std::string site = host.site;
    connect(fetch, &ChainFetch::done, this, [this, site, address, fetch] {
        const auto it = m_hosts.find(site);
        if (it != m_hosts.end())
            pageDone(it->second, address, fetch);
        fetch->deleteLater();
    });
    fetch->start();
}

void SiteChecker::pageDone(Host& host, const std::string& address, ChainFetch* fetch)
{
    --host.inFlight;
    const ChainResult& r = fetch->result();
    PageAnswer answer;
    answer.address = address;
    answer.chain = r.chain;
    answer.failure = r.failure;
    answer.failureIsTemporary = r.failureIsTemporary;
    answer.robotsTags = r.robotsTags;
    answer.links = r.links;
    if (r.failure.empty() && isHtml(r.contentType))
        answer.head = readHtmlHead(std::string_view(r.body.constData(), r.body.size()));
    judged(&host, judgePage(answer, *host.robots));
    pump();
}

void SiteChecker::judged(Host* host, const PageVerdict& verdict)
{
    ++m_done;
    emit pageJudged(verdict);
    if (!m_busy)
        return;
    const qint64 elapsed = m_clock.elapsed();
    emit progress(m_done, m_total, elapsed * (m_total - m_done) / m_done);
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
    if (host.reported || host.pagesLeft > 0 || host.sitemapPending || !host.robots)
        return;
    host.reported = true;
    --m_sitesLeft;
    emit siteChecked(host.summary);
    finishIfDone();
}

void SiteChecker::finishIfDone()
{
    if (!m_busy || m_done < m_total || m_sitesLeft > 0)
        return;
    m_busy = false;
    m_timer.stop();
    m_hosts.clear();
    emit finished(false);
}

} // namespace orlavo::net
