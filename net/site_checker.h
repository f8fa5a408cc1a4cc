#pragma once

#include "core/site_check/page_verdict.h"
#include "core/site_check/site_robots.h"
#include "core/site_check/site_summary.h"
#include "net/chain_fetch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orlavo::net {

// How hard a check may press one host.
struct SitePace
{
    int inFlightPerHost = 4;   // requests at once
    int intervalMs = 1000;     // between two request starts
    int maxCrawlDelayMs = 10000; // a longer Crawl-delay is held to this
    int fetchTimeoutMs = 20000;
};

// The default: one request a second per host, at most four at once, a
// Crawl-delay honoured up to ten seconds, twenty seconds for each answer.
// A site owner would not notice that in the logs' traffic.
SitePace defaultSitePace();

// "Orlavo2000/1.6.0 (site check)": names the program in every request.
QByteArray siteCheckUserAgent();

// Checks pages politely: each host's robots.txt first, then its pages a few
// at a time at the pace, each judged as soon as its answer is in. Every
// request to a host (robots.txt, page, redirect hop, sitemap) keeps to that
// host's pace; no page is fetched that robots.txt closes, nor a redirect
// followed into one.
class SiteChecker : public QObject
{
    Q_OBJECT
public:
    explicit SiteChecker(QObject* parent = nullptr);
    ~SiteChecker() override;

    // Tests and benchmarks turn the pace off here; the program never does.
    void setPace(const SitePace& pace) { m_pace = pace; }

    // Addresses that are not http(s) are judged at once as not ready.
    void start(const std::vector<std::string>& addresses);
    void cancel();
    bool busy() const { return m_busy; }

signals:
    // Once a site's pages are all judged and its sitemap tried.
    void siteChecked(const orlavo::site_check::SiteSummary& summary);
    void pageJudged(const orlavo::site_check::PageVerdict& verdict);
    // msLeft is -1 while it cannot be told.
    void progress(int done, int total, qint64 msLeft);
    void finished(bool cancelled);

private:
    enum class Purpose { Robots, Page, Sitemap };
    // A chain of requests under way: a site's robots.txt, a page, or the
    // sitemap a robots.txt names. Each of its requests waits its turn at
    // the host it goes to.
    struct Chain
    {
        Purpose purpose;
        std::string owner; // the site it is for
        std::string page;  // the address asked, for a page
        std::string at;    // the host of the request in flight; empty between requests
    };
    struct Host
    {
        std::string site;
        bool checked = false;              // its pages are checked: it gets a summary
        std::deque<std::string> pages;     // not yet started
        std::deque<ChainFetch*> requests;  // of chains under way, waiting for this host
        std::unique_ptr<site_check::SiteRobots> robots;
        site_check::SiteSummary summary;
        bool robotsAsked = false;
        bool sitemapPending = false;
        bool reported = false;
        int pagesLeft = 0;
        int inFlight = 0;
        int intervalMs = 0;
        qint64 nextStartMs = 0;
    };

    Host& hostOf(const std::string& site);
    void pump();
    void pumpSoon();
    bool dispatch(Host& host);
    bool mayGo(const Host& host, ChainFetch* fetch) const;
    bool canSend(const Host& host) const;
    ChainFetch* takeRequest(Host& host);
    bool admitted(Host& host, ChainFetch* fetch);
    void startChain(Purpose purpose, Host& owner, const std::string& address);
    void chainRedirected(ChainFetch* fetch);
    void chainDone(ChainFetch* fetch);
    void robotsDone(Host& host, const ChainResult& r);
    void pageDone(Host& host, const std::string& address, const ChainResult& r);
    void probeSitemap(Host& host);
    void judged(Host* host, const site_check::PageVerdict& verdict);
    void reportIfDone(Host& host);
    void finishIfDone();
    void discardChains();
    bool running(quint64 run) const { return m_busy && run == m_run; }

    SitePace m_pace;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::map<std::string, Host> m_hosts;
    std::map<ChainFetch*, Chain> m_chains;
    int m_total = 0;
    int m_done = 0;
    int m_sitesLeft = 0;
    bool m_busy = false;
    bool m_pumpAgain = false;
    quint64 m_run = 0; // a new one at each start and cancel
};

} // namespace orlavo::net
