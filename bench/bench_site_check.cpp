// A check of 1,000 pages of one loopback site with the pace turned off (the
// test seam; the program's own pace is one request a second): pages per
// second, and the process's peak memory before and after. The loopback
// server runs in the same process, so its share is in the figures too.
#include "net/site_checker.h"
#include "tests/e2e/site_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Pages = 1000;

// "VmHWM" (peak resident set) or "VmRSS" of this process, in KiB.
long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    orlavo::test::SiteServer site;
    site.setPage("/robots.txt", {200, "User-agent: *\nDisallow: /private/\n", "text/plain", {}, 0});
    std::vector<std::string> addresses;
    for (int i = 0; i < Pages; ++i) {
        const std::string path = "/page" + std::to_string(i);
        // Every tenth page is not ready, in one of the ways a site goes wrong.
        std::string head = "<title>Page " + std::to_string(i) + "</title>";
        if (i % 10 == 3)
            head += "<meta name=\"robots\" content=\"noindex\">";
        if (i % 10 == 7)
            head += "<link rel=\"canonical\" href=\"/page0\">";
        site.setPage(path, {200, "<!doctype html><html><head>" + head + "</head><body>" + std::string(20000, 'x')
                                 + "</body></html>", "text/html", {}, 0});
        addresses.push_back(site.origin() + path);
    }

    orlavo::net::SiteChecker checker;
    orlavo::net::SitePace pace = orlavo::net::defaultSitePace();
    pace.intervalMs = 0;
    checker.setPace(pace);
    int ready = 0;
    int judged = 0;
    QObject::connect(&checker, &orlavo::net::SiteChecker::pageJudged,
                     [&](const orlavo::site_check::PageVerdict& v) {
                         ++judged;
                         ready += v.readiness == orlavo::site_check::Readiness::Ready ? 1 : 0;
                     });
    QObject::connect(&checker, &orlavo::net::SiteChecker::finished, &app, &QCoreApplication::quit);

    const long rssBefore = statusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    checker.start(addresses);
    app.exec();
    const double seconds = clock.elapsed() / 1000.0;

    std::printf("pages checked        %d (%d ready), at most %d at once, pace off\n", judged, ready,
                pace.inFlightPerHost);
    std::printf("time                 %.2f s\n", seconds);
    std::printf("pages per second     %.0f\n", judged / seconds);
    std::printf("resident before      %.1f MiB\n", rssBefore / 1024.0);
    std::printf("peak resident (HWM)  %.1f MiB\n", statusKiB("VmHWM") / 1024.0);
    return judged == Pages ? 0 : 1;
}
