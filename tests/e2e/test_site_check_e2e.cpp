// Site checks against loopback sites, one page per case: robots.txt rules
// and failures, noindex in meta tags and headers, canonicals, redirects,
// errors, slow, huge and non-HTML pages; and the fetcher's manners.

#include "net/site_checker.h"
#include "tests/e2e/site_server.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

using orlavo::net::SiteChecker;
using orlavo::net::SitePace;
using orlavo::site_check::PageVerdict;
using orlavo::site_check::Readiness;
using orlavo::site_check::SiteSummary;
using orlavo::test::SiteServer;
using Page = SiteServer::Page;

namespace {

// Builds a SiteServer::Page field by field. Headers are a list of pairs rather than a map, so one
// header name can be sent twice, as the two X-Robots-Tag and two Link cases need.
Page page(int status, std::string body, std::string type = "text/html",
          std::vector<std::pair<std::string, std::string>> headers = {}, int delayMs = 0)
{
    return {status, std::move(body), std::move(type), std::move(headers), delayMs};
}

// A 302 to the given address, relative or absolute, with an empty body.
Page redirect(const std::string& to) { return page(302, "", "text/html", {{"Location", to}}); }

std::string html(const std::string& head) { return "<!doctype html><html><head>" + head + "</head><body>x</body></html>"; }

// Tests need no pace; a time limit short enough to see a slow page time out.
SitePace quickPace()
{
    // The 2000 ms limit is the "2 s" in the expected reasons; pages delayed 4000 ms or stalling
    // 6000 ms go past it.
    SitePace pace;
    pace.intervalMs = 0;
    pace.maxCrawlDelayMs = 0;
    pace.fetchTimeoutMs = 2000;
    return pace;
}

// Verdicts are keyed by address, so a second verdict for one address would replace the first;
// cancelled is the argument of finished.
struct Outcome
{
    std::map<std::string, PageVerdict> verdicts; // by address
    std::vector<SiteSummary> sites;
    bool cancelled = false;
};

// Runs one checker to its end. The spy is checked before waiting because finished may already have
// come during start, and QSignalSpy::wait waits for a new emission. If finished never comes within
// 60 s, cancelled stays false and the callers' checks fail.
Outcome check(const std::vector<std::string>& addresses, const SitePace& pace = quickPace())
{
    SiteChecker checker;
    checker.setPace(pace);
    Outcome out;
    QObject::connect(&checker, &SiteChecker::pageJudged, [&](const PageVerdict& v) { out.verdicts[v.address] = v; });
    QObject::connect(&checker, &SiteChecker::siteChecked, [&](const SiteSummary& s) { out.sites.push_back(s); });
    QSignalSpy finished(&checker, &SiteChecker::finished);
    checker.start(addresses);
    if (finished.isEmpty())
        finished.wait(60000);
    // The first argument of the first finished emission is whether the run was cancelled.
    out.cancelled = !finished.isEmpty() && finished.first().first().toBool();
    return out;
}

// Joins reasons with " | "; an empty list gives "", which is what a ready page expects.
std::string joined(const std::vector<std::string>& reasons)
{
    std::string out;
    for (const std::string& r : reasons)
        out += (out.empty() ? "" : " | ") + r;
    return out;
}

struct NotReadyCase
{
    const char* path;
    std::string reasons;
};

// Checks the site's pages of the cases: each must be not ready for exactly its reasons.
Outcome checkNotReady(const std::string& origin, const std::vector<NotReadyCase>& cases)
{
    // Each case's path is turned into a full address on the given origin. A page with the wrong
    // readiness or reasons is reported through qFail with both texts, and the remaining cases are
    // still checked.
    std::vector<std::string> addresses;
    for (const NotReadyCase& k : cases)
        addresses.push_back(origin + k.path);
    Outcome out = check(addresses);
    for (const NotReadyCase& k : cases) {
        const PageVerdict& v = out.verdicts.at(origin + k.path);
        if (v.readiness != Readiness::NotReady || joined(v.reasons) != k.reasons) {
            const std::string text = std::string(k.path) + ": " + joined(v.reasons) + "\n expected: " + k.reasons;
            QTest::qFail(text.c_str(), __FILE__, __LINE__);
        }
    }
    return out;
}

} // namespace

class SiteCheckE2E : public QObject
{
    Q_OBJECT

private slots:
    void onePagePerCase()
    {
        SiteServer site;
        const std::string o = site.origin();
        // The numbered lines are the line numbers the expected reasons quote. Bingbot has its own
        // group, which replaces the * group for it: /private/page is blocked for *, Googlebot and
        // YandexBot but not Bingbot, and /nobing/page only for Bingbot.
        site.setPage("/robots.txt", page(200,
                                     "User-agent: *\n"          // 1
                                     "Disallow: /private/\n"    // 2
                                     "\n"                       // 3
                                     "User-agent: bingbot\n"    // 4
                                     "Disallow: /nobing/\n"     // 5
                                     "Sitemap: " + o + "/sitemap.xml\n",
                                     "text/plain"));
        site.setPage("/sitemap.xml", page(200, "<urlset/>", "application/xml"));
        site.setPage("/ok", page(200, html("<title>ok</title>")));
        site.setPage("/meta-noindex", page(200, html("<meta name=\"robots\" content=\"noindex\">")));
        // "none" in a googlebot meta tag counts as noindex for Googlebot alone.
        site.setPage("/meta-googlebot", page(200, html("<meta name=\"googlebot\" content=\"none\">")));
        site.setPage("/header-noindex", page(200, html(""), "text/html", {{"X-Robots-Tag", "noindex"}}));
        site.setPage("/header-bingbot", page(200, html(""), "text/html", {{"X-Robots-Tag", "bingbot: noindex"}}));
        // Two lines are two statements; joined, the second would read as Bingbot's too.
        site.setPage("/header-two-lines", page(200, html(""), "text/html",
                                               {{"X-Robots-Tag", "bingbot: noindex"}, {"X-Robots-Tag", "noindex"}}));
        // A PDF with two Link headers, the canonical one second, so the canonical must be found in
        // every header line, not only the first.
        site.setPage("/link-two-lines", page(200, "%PDF-1.4", "application/pdf",
                                             {{"Link", "<" + o + "/file.pdf>; rel=\"alternate\""},
                                              {"Link", "<" + o + "/ok>; rel=\"canonical\""}}));
        site.setPage("/canonical-elsewhere", page(200, html("<link rel=\"canonical\" href=\"/ok\">")));
        // The canonical points at this page plus a fragment; the page is still ready, so the #top
        // part plays no role in the comparison.
        site.setPage("/canonical-self", page(200, html("<link rel=canonical href=\"" + o + "/canonical-self#top\">")));
        site.setPage("/canonical-header", page(200, "%PDF-1.4", "application/pdf",
                                           {{"Link", "<" + o + "/ok>; rel=\"canonical\""}}));
        site.setPage("/file.pdf", page(200, "%PDF-1.4", "application/pdf"));
        // A single 301 to /ok marks the page not ready and names the address to announce instead.
        site.setPage("/redirect", page(301, "", "text/html", {{"Location", "/ok"}}));
        // /chain1 to /chain6 each redirect to the next, and /chain7 answers 200. The check gives
        // up with "more than 5 times", keeps six entries in the chain and never fetches /chain7.
        for (int i = 1; i <= 6; ++i)
            site.setPage("/chain" + std::to_string(i),
                         page(302, "", "text/html", {{"Location", "/chain" + std::to_string(i + 1)}}));
        site.setPage("/chain7", page(200, html("")));
        // /loop-a goes to /loop-b, which comes back to /loop-a by its full address, and that
        // counts as a loop.
        site.setPage("/loop-a", page(307, "", "text/html", {{"Location", "/loop-b"}}));
        site.setPage("/loop-b", page(308, "", "text/html", {{"Location", o + "/loop-a"}}));
        site.setPage("/gone", page(410, "gone", "text/plain"));
        site.setPage("/error", page(503, "busy", "text/plain"));
        // A 4000 ms delay, past the 2000 ms limit, so the page cannot be judged.
        site.setPage("/slow", page(200, html(""), "text/html", {}, 4000));
        // The head says noindex; megabytes follow that are never read.
        site.setPage("/huge", page(200, html("<meta name=robots content=noindex>") + std::string(8 << 20, 'x')));
        // The head, then a body that never ends: judged from what came.
        Page stalling = page(200, html("<meta name=robots content=noindex>"));
        // stallMs of 6000 keeps the body open past the limit. The noindex page is still judged not
        // ready from what arrived, and the same head without noindex becomes unknown.
        stalling.stallMs = 6000;
        site.setPage("/stall-noindex", stalling);
        stalling.body = html("");
        site.setPage("/stall", stalling);
        site.setPage("/private/page", page(200, html("")));
        site.setPage("/nobing/page", page(200, html("")));

        struct Case
        {
            const char* path;
            Readiness readiness;
            std::string reasons;
        };
        // /missing has no page on the server, which answers 404. With 23 cases, 3 are ready (/ok,
        // /canonical-self, /file.pdf) and 3 unknown (/error, /slow, /stall), the counts the
        // summary must match.
        const Case cases[] = {
            {"/ok", Readiness::Ready, ""},
            {"/meta-noindex", Readiness::NotReady, "noindex in <meta name=\"robots\">"},
            {"/meta-googlebot", Readiness::NotReady, "none (noindex) for Googlebot in <meta name=\"googlebot\">"},
            {"/header-noindex", Readiness::NotReady, "noindex in X-Robots-Tag"},
            {"/header-bingbot", Readiness::NotReady, "noindex for Bingbot in X-Robots-Tag"},
            {"/header-two-lines", Readiness::NotReady, "noindex for Bingbot in X-Robots-Tag | noindex in X-Robots-Tag"},
            {"/link-two-lines", Readiness::NotReady, "canonical is " + o + "/ok"},
            {"/canonical-elsewhere", Readiness::NotReady, "canonical is " + o + "/ok"},
            {"/canonical-self", Readiness::Ready, ""},
            {"/canonical-header", Readiness::NotReady, "canonical is " + o + "/ok"},
            {"/file.pdf", Readiness::Ready, ""},
            {"/redirect", Readiness::NotReady, "redirects to " + o + "/ok: announce that address"},
            {"/chain1", Readiness::NotReady, "redirects more than 5 times"},
            {"/loop-a", Readiness::NotReady, "redirects in a loop back to " + o + "/loop-a"},
            {"/missing", Readiness::NotReady, "answers 404"},
            {"/gone", Readiness::NotReady, "answers 410"},
            {"/error", Readiness::Unknown, "answers 503 for now: check again later"},
            {"/slow", Readiness::Unknown, "no complete answer within 2 s"},
            {"/huge", Readiness::NotReady, "noindex in <meta name=\"robots\">"},
            {"/stall-noindex", Readiness::NotReady, "noindex in <meta name=\"robots\">"},
            {"/stall", Readiness::Unknown, "no complete answer within 2 s"},
            {"/private/page", Readiness::NotReady,
             "blocked for *, Googlebot and YandexBot by robots.txt line 2: Disallow: /private/ | "
             "not fetched: robots.txt line 2 keeps this program out: Disallow: /private/"},
            {"/nobing/page", Readiness::NotReady, "blocked for Bingbot by robots.txt line 5: Disallow: /nobing/"},
        };
        std::vector<std::string> addresses;
        for (const Case& c : cases)
            addresses.push_back(o + c.path);
        const Outcome out = check(addresses);
        QVERIFY(!out.cancelled);
        QCOMPARE(out.verdicts.size(), std::size(cases));
        for (const Case& c : cases) {
            const PageVerdict& v = out.verdicts.at(o + c.path);
            QVERIFY2(v.readiness == c.readiness, (c.path + (": " + joined(v.reasons))).c_str());
            QCOMPARE(QString::fromStdString(joined(v.reasons)), QString::fromStdString(c.reasons));
        }
        QCOMPARE(out.verdicts.at(o + "/chain1").chain.size(), std::size_t(6));

        // Manners: robots.txt read once, a page it keeps this program from
        // never fetched, every request naming the program.
        QCOMPARE(site.hitsOf("/robots.txt"), 1);
        QCOMPARE(site.hitsOf("/private/page"), 0);
        QCOMPARE(site.hitsOf("/chain7"), 0);
        for (const SiteServer::Hit& h : site.hits())
            QVERIFY2(QString::fromStdString(h.userAgent).startsWith("Orlavo2000/"), h.userAgent.c_str());
        // At most four requests were in flight at once on this host.
        QVERIFY(site.mostAtOnce() <= 4);

        QCOMPARE(out.sites.size(), std::size_t(1));
        const SiteSummary& summary = out.sites[0];
        QCOMPARE(summary.sitemaps, std::vector<std::string>{o + "/sitemap.xml"});
        // The sitemap named in robots.txt is fetched and reported as reachable with its status.
        QCOMPARE(QString::fromStdString(summary.sitemapCheck), QString("reachable (answers 200)"));
        QCOMPARE(summary.pages, int(std::size(cases)));
        QCOMPARE(summary.ready, 3);
        QCOMPARE(summary.unknown, 3);
    }

    void robotsTxtThatIsMissingFailingOrRedirected()
    {
        // Five servers, each a separate site with its own robots.txt situation; "missing" serves
        // no robots.txt at all, so it answers 404 and its page is ready.
        SiteServer missing, failing, silent, redirected, farAway;
        missing.setPage("/p", page(200, html("")));
        failing.setPage("/robots.txt", page(503, "", "text/plain"));
        failing.setPage("/p", page(200, html("")));
        failing.setPage("/q", page(200, html("")));
        // A robots.txt delayed past the 2 s limit leaves its site unknown, not not ready.
        silent.setPage("/robots.txt", page(200, "", "text/plain", {}, 4000));
        silent.setPage("/p", page(200, html("")));
        redirected.setPage("/robots.txt", page(301, "", "text/plain", {{"Location", "/real-robots.txt"}}));
        // The robots.txt reached through the 301 is used: its googlebot group blocks /p for
        // Googlebot only.
        redirected.setPage("/real-robots.txt", page(200, "User-agent: googlebot\nDisallow: /p\n", "text/plain"));
        redirected.setPage("/p", page(200, html("")));
        // i = 0 sets /robots.txt to /r1, then /r1 to /r5 each point one further, and /r6 does not
        // exist, making six redirects from robots.txt.
        for (int i = 0; i < 6; ++i)
            farAway.setPage(i ? "/r" + std::to_string(i) : "/robots.txt",
                            page(302, "", "text/plain", {{"Location", "/r" + std::to_string(i + 1)}}));
        farAway.setPage("/p", page(200, html("")));

        const Outcome out = check({missing.origin() + "/p", failing.origin() + "/p", failing.origin() + "/q",
                                   silent.origin() + "/p", redirected.origin() + "/p", farAway.origin() + "/p"});
        QVERIFY(out.verdicts.at(missing.origin() + "/p").readiness == Readiness::Ready);
        const PageVerdict& f = out.verdicts.at(failing.origin() + "/p");
        QVERIFY(f.readiness == Readiness::NotReady);
        QCOMPARE(QString::fromStdString(joined(f.reasons)),
                 QString("robots.txt answers 503: crawlers treat every page as disallowed"));
        const PageVerdict& r = out.verdicts.at(redirected.origin() + "/p");
        QCOMPARE(QString::fromStdString(joined(r.reasons)),
                 QString("blocked for Googlebot by robots.txt line 2: Disallow: /p"));
        // Beyond five redirects a robots.txt counts as missing.
        QVERIFY(out.verdicts.at(farAway.origin() + "/p").readiness == Readiness::Ready);
        const PageVerdict& s = out.verdicts.at(silent.origin() + "/p");
        QVERIFY(s.readiness == Readiness::Unknown);
        QCOMPARE(QString::fromStdString(joined(s.reasons)),
                 QString("robots.txt could not be fetched (no complete answer within 2 s): "
                         "crawlers treat every page as disallowed while that lasts"));
        // A robots.txt that fails or never answers closes the whole site.
        QCOMPARE(failing.hitsOf("/p") + failing.hitsOf("/q") + silent.hitsOf("/p"), 0);
        // One summary for each of the five servers; failing's two pages share one.
        QCOMPARE(out.sites.size(), std::size_t(5));
    }

    void redirectsKeepToTheTargetsRobotsTxt()
    {
        SiteServer site, other, failing;
        const std::string o = site.origin();
        const std::string b = other.origin();
        const std::string c = failing.origin();
        site.setPage("/robots.txt", page(200, "User-agent: *\nDisallow: /private/\n", "text/plain"));
        // other has a * group closing /closed/ and an Orlavo2000 group closing /notme/, so one
        // path is closed to crawlers and the other only to this program; failing answers 500 for
        // its robots.txt.
        other.setPage("/robots.txt", page(200, "User-agent: *\nDisallow: /closed/\n\n"
                                               "User-agent: Orlavo2000\nDisallow: /notme/\n", "text/plain"));
        failing.setPage("/robots.txt", page(500, "", "text/plain"));
        for (const char* path : {"/closed/x", "/notme/x", "/open"})
            other.setPage(path, page(200, html("")));
        failing.setPage("/p", page(200, html("")));
        site.setPage("/private/x", page(200, html("")));
        site.setPage("/to-closed", redirect(b + "/closed/x"));
        site.setPage("/to-notme", redirect(b + "/notme/x"));
        site.setPage("/to-open", redirect(b + "/open"));
        site.setPage("/to-failing", redirect(c + "/p"));
        site.setPage("/to-private", redirect("/private/x"));

        // Each redirect is judged by the target host's robots.txt, the same site's included for
        // /to-private; a failing target robots.txt counts as closed to crawlers. Only the open
        // target is named as the address to announce.
        const Outcome out = checkNotReady(o, {
            {"/to-closed", "redirects to " + b + "/closed/x which robots.txt closes to crawlers"},
            {"/to-notme", "redirects to " + b + "/notme/x which robots.txt closes to this program"},
            {"/to-open", "redirects to " + b + "/open: announce that address"},
            {"/to-failing", "redirects to " + c + "/p which robots.txt closes to crawlers"},
            {"/to-private", "redirects to " + o + "/private/x which robots.txt closes to crawlers"},
        });
        // Each other host's robots.txt read once and kept; nothing it closes fetched.
        QCOMPARE(other.hitsOf("/robots.txt"), 1);
        QCOMPARE(failing.hitsOf("/robots.txt"), 1);
        QCOMPARE(other.hitsOf("/closed/x") + other.hitsOf("/notme/x") + failing.hitsOf("/p")
                     + site.hitsOf("/private/x"),
                 0);
        QCOMPARE(other.hitsOf("/open"), 1);
        // Only the site checked gets a summary.
        QCOMPARE(out.sites.size(), std::size_t(1));
    }

    void everyRequestToAHostKeepsThePace()
    {
        SiteServer site;
        const std::string o = site.origin();
        site.setPage("/robots.txt", page(301, "", "text/plain", {{"Location", "/real-robots.txt"}}));
        site.setPage("/real-robots.txt", page(200, "Sitemap: " + o + "/sitemap.xml\n", "text/plain"));
        site.setPage("/sitemap.xml", page(200, "<urlset/>", "application/xml"));
        site.setPage("/r", redirect("/t"));
        site.setPage("/t", page(200, html("")));
        SitePace pace = quickPace();
        // 300 ms between requests to this host. The five hits are /robots.txt, /real-robots.txt,
        // /r, /t and /sitemap.xml, and each comes at least 290 ms after the one before, with 10 ms
        // allowed for timing.
        pace.intervalMs = 300;
        const Outcome out = check({o + "/r"}, pace);
        QCOMPARE(QString::fromStdString(out.sites.at(0).sitemapCheck), QString("reachable (answers 200)"));
        const auto hits = site.hits();
        QCOMPARE(hits.size(), std::size_t(5));
        for (std::size_t i = 0; i < hits.size(); ++i) {
            QVERIFY2(QString::fromStdString(hits[i].userAgent).startsWith("Orlavo2000/"), hits[i].path.c_str());
            if (i > 0)
                QVERIFY2(hits[i].at - hits[i - 1].at >= std::chrono::milliseconds(290), hits[i].path.c_str());
        }
    }

    void redirectsCountAgainstTheTargetsFourAtOnce()
    {
        SiteServer site, other;
        std::vector<std::string> addresses;
        // Six pages on site each redirect to a 400 ms page on other, and six more 400 ms pages are
        // checked on other directly. The redirected hops must count toward other's limit of four
        // at once.
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i);
            other.setPage("/slow" + n, page(200, html(""), "text/html", {}, 400));
            other.setPage("/own" + n, page(200, html(""), "text/html", {}, 400));
            site.setPage("/p" + n, redirect(other.origin() + "/slow" + n));
            addresses.push_back(site.origin() + "/p" + n);
            addresses.push_back(other.origin() + "/own" + n);
        }
        QCOMPARE(check(addresses).verdicts.size(), std::size_t(12));
        QCOMPARE(other.hitsOf("/slow5"), 1);
        QVERIFY2(other.mostAtOnce() <= 4, std::to_string(other.mostAtOnce()).c_str());
    }

    void loopsAndRefusedHopsAreNotFollowed()
    {
        SiteServer site;
        const std::string o = site.origin();
        // hostPort is the origin with its scheme removed. The address with a user name and
        // password and the one made of 2100 characters are both refused as redirect targets.
        const std::string hostPort = o.substr(o.find("://") + 3);
        const std::string withPassword = "http://user:secret@" + hostPort;
        const std::string tooLong = o + "/" + std::string(2100, 'x');
        site.setPage("/robots.txt", page(200, "Sitemap: " + o + "/sitemap-moved\n", "text/plain"));
        site.setPage("/sitemap-moved", page(301, "", "text/plain", {{"Location", withPassword + "/sitemap.xml"}}));
        site.setPage("/sitemap.xml", page(200, "<urlset/>", "application/xml"));
        site.setPage("/loop-a", redirect("/loop-b"));
        // The same /loop-a written with an upper-case scheme and "a" percent-encoded as %61; it is
        // still found to be a loop, and /loop-a is fetched only once.
        site.setPage("/loop-b", redirect("HTTP://" + hostPort + "/loop-%61"));
        site.setPage("/to-password", redirect(withPassword + "/ok"));
        site.setPage("/to-long", redirect(tooLong));
        site.setPage("/to-ftp", redirect("ftp://" + hostPort + "/ok"));
        site.setPage("/ok", page(200, html("")));

        const std::string refused = "redirects to an address that is not followed: ";
        const Outcome out = checkNotReady(o, {
            {"/loop-a", "redirects in a loop back to HTTP://" + hostPort + "/loop-%61"},
            {"/to-password",
             refused + "holds a user name or password before the host: " + withPassword + "/ok"},
            {"/to-long", refused + "2,048 characters long or longer (addresses must be shorter): " + tooLong.substr(0, 200)},
            {"/to-ftp", refused + "not an http or https address: ftp://" + hostPort + "/ok"},
        });
        QCOMPARE(site.hitsOf("/loop-a"), 1);
        // None of the refused targets is fetched: not /ok, not the sitemap, not the long path.
        QCOMPARE(site.hitsOf("/ok") + site.hitsOf("/sitemap.xml") + site.hitsOf("/" + std::string(2100, 'x')), 0);
        // The sitemap is refused for the same user-name-and-password rule, and the refusal appears
        // in the summary's sitemap check.
        QCOMPARE(QString::fromStdString(out.sites.at(0).sitemapCheck),
                 QString::fromStdString("not reachable: " + refused
                                        + "holds a user name or password before the host: " + withPassword
                                        + "/sitemap.xml"));
    }

    void unreachableSiteCannotBeCheckedForNow()
    {
        // The server is destroyed at the end of this block, so its origin no longer has a server
        // behind it and its page becomes unknown. The ftp address is not ready because of its
        // scheme alone.
        std::string origin;
        {
            SiteServer gone;
            origin = gone.origin();
        }
        const Outcome out = check({origin + "/p", "ftp://example.invalid/x"});
        QVERIFY(out.verdicts.at(origin + "/p").readiness == Readiness::Unknown);
        QVERIFY(out.verdicts.at("ftp://example.invalid/x").readiness == Readiness::NotReady);
    }

    void paceAndCrawlDelayAreKept()
    {
        SiteServer site;
        site.setPage("/robots.txt", page(200, "User-agent: *\nCrawl-delay: 60\nAllow: /\n", "text/plain"));
        std::vector<std::string> addresses;
        for (int i = 0; i < 4; ++i) {
            site.setPage("/p" + std::to_string(i), page(200, html("")));
            addresses.push_back(site.origin() + "/p" + std::to_string(i));
        }
        SitePace pace = quickPace();
        pace.intervalMs = 100;
        // The maximum holds a Crawl-delay of 60 s down to 400 ms.
        pace.maxCrawlDelayMs = 400; // the site's 60 s held to this
        QCOMPARE(check(addresses, pace).verdicts.size(), std::size_t(4));
        const auto hits = site.hits();
        // Five hits, robots.txt and four pages. From the third hit on, consecutive gaps must be at
        // least 390 ms, the 400 ms delay less 10 ms of slack.
        QCOMPARE(hits.size(), std::size_t(5));
        for (std::size_t i = 2; i < hits.size(); ++i)
            QVERIFY(hits[i].at - hits[i - 1].at >= std::chrono::milliseconds(390));
    }

    void aFewAtATimePerHost()
    {
        SiteServer site;
        std::vector<std::string> addresses;
        // Twelve pages that each take 150 ms. The checker must run at least two at once and never
        // more than four.
        for (int i = 0; i < 12; ++i) {
            site.setPage("/p" + std::to_string(i), page(200, html(""), "text/html", {}, 150));
            addresses.push_back(site.origin() + "/p" + std::to_string(i));
        }
        QCOMPARE(check(addresses).verdicts.size(), std::size_t(12));
        QVERIFY(site.mostAtOnce() >= 2);
        QVERIFY(site.mostAtOnce() <= 4);
    }

    void cancelStopsAtOnce()
    {
        SiteServer site;
        std::vector<std::string> addresses;
        // Twenty 300 ms pages, so a cancel after the first verdict lands with most of the pages
        // still to do.
        for (int i = 0; i < 20; ++i) {
            site.setPage("/p" + std::to_string(i), page(200, html(""), "text/html", {}, 300));
            addresses.push_back(site.origin() + "/p" + std::to_string(i));
        }
        SiteChecker checker;
        checker.setPace(quickPace());
        int judged = 0;
        QObject::connect(&checker, &SiteChecker::pageJudged, [&](const PageVerdict&) { ++judged; });
        QSignalSpy finished(&checker, &SiteChecker::finished);
        QSignalSpy progress(&checker, &SiteChecker::progress);
        checker.start(addresses);
        QTRY_VERIFY_WITH_TIMEOUT(judged >= 1, 10000);
        // finished must already have been emitted, once and with true, by the time cancel returns,
        // and the checker must no longer be busy.
        checker.cancel();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!checker.busy());
        const int atCancel = judged;
        // No verdict may arrive in the 800 ms after the cancel, and fewer than all 20 pages were
        // judged.
        QTest::qWait(800);
        QCOMPARE(judged, atCancel);
        QVERIFY(judged < 20);
        QVERIFY(progress.size() >= 2);
        // progress came at least twice, and its second argument in the first emission is the total
        // of 20 addresses.
        QCOMPARE(progress.first().at(1).toInt(), 20);
    }
};

QTEST_GUILESS_MAIN(SiteCheckE2E)
#include "test_site_check_e2e.moc"
