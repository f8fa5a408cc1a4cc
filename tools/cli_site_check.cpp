// orlavo-cli's site check: the Site Check window's work for scripts and CI.

#include "tools/cli_site_check.h"
#include "tools/cli_store.h"

#include "core/files/file_error.h"
#include "core/indexnow/display_text.h"
#include "core/indexnow/time_text.h"
#include "core/site_check/address.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/site_check/crawlers.h"
#include "net/indexnow_service.h"
#include "net/site_checker.h"
#include "tools/cli_output.h"
#include "tools/cli_pages.h"
#include "tools/site_check_step.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::cli {

namespace {

using namespace orlavo::site_check;

// Printed on standard output for a lone help option, and on standard error with ExitUsage when
// parseOptions rejects the arguments.
constexpr const char* Usage =
    "Usage: orlavo-cli site check FILE [OPTIONS] [ADDRESS...]\n"
    "\n"
    "Checks whether search engines may crawl and index the pages: robots.txt\n"
    "for *, Googlebot, Bingbot and YandexBot, the answer (redirects, 404),\n"
    "noindex in X-Robots-Tag or robots meta tags, the canonical address.\n"
    "Prints the site's summary (lines starting with #), then a line per page:\n"
    "address, TAB, ready / not ready / could not check, TAB, the reasons.\n"
    "\n"
    "The pages are those given, else the sitemap's, else the project's site\n"
    "address (URL on the Site Info page of project FILE). Each host gets one\n"
    "request a second, four at the most at once, slower if its robots.txt\n"
    "asks (Crawl-delay, up to 10 s). Results are kept in the user's data folder.\n"
    "\n"
    "  --list PATH        read addresses from PATH, one a line (- for standard input)\n"
    "  --sitemap SOURCE   read addresses from this sitemap (address or file)\n"
    "  --max-age HOURS    take a page's kept result when it is younger than this\n"
    "                     and not \"could not check\" (default 0: check them all)\n"
    "  --json             print one JSON document instead of lines\n"
    "\n"
    "Exit status: 0 all ready, 1 some not ready or bad input, 75 some could not\n"
    "be checked for now, 2 usage.\n";

// With maxAgeHours at 0, no kept result is used and every page is checked.
struct Options
{
    std::string file;
    PageChoice pages;
    long maxAgeHours = 0;
    bool json = false;
};

// argv[3] is the project file. Each later argument is first offered to takePageArgument, then
// matched against --max-age and --json. Any other option, a page option without its value, or a
// bad --max-age fails the whole parse.
bool parseOptions(int argc, char** argv, Options& o)
{
    if (argc < 4 || std::string_view(argv[2]) != "check")
        return false;
    o.file = argv[3];
    for (int i = 4; i < argc; ++i) {
        const Taken taken = takePageArgument(argc, argv, i, o.pages);
        if (taken != Taken::No) {
            if (taken == Taken::Bad)
                return false;
            continue;
        }
        const std::string_view a = argv[i];
        if (a == "--max-age") {
            // Only up to six digits are accepted, so a sign, "1h" or an empty value is rejected.
            // stol cannot overflow, and the largest value, 999999 hours, gives 3 599 996 400
            // seconds, which is still within range after the multiplication by 3600.
            const std::string hours = i + 1 < argc ? argv[++i] : "";
            if (hours.empty() || hours.size() > 6 || hours.find_first_not_of("0123456789") != std::string::npos)
                return false;
            o.maxAgeHours = std::stol(hours);
        } else if (a == "--json") {
            o.json = true;
        } else {
            return false;
        }
    }
    return true;
}

// Writes message on standard error and returns ExitRefused (1), the status for bad input.
int fail(const std::string& message)
{
    complain(message);
    return ExitRefused;
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Puts the separator only between items: {"a", "b"} with "; " gives "a; b", and an empty vector
// gives "".
std::string joined(const std::vector<std::string>& texts, const char* separator)
{
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : separator) + t;
    return out;
}

QJsonArray jsonStrings(const std::vector<std::string>& texts)
{
    QJsonArray out;
    for (const std::string& t : texts)
        out.append(QString::fromStdString(t));
    return out;
}

using Result = CheckedPage;

// One page as JSON: the verdict, the reasons, the check time in UTC, whether the result was kept,
// the redirect chain hop by hop, and a verdict per crawler. Crawler verdicts pair by position with
// checkedCrawlers(), and only as many as both lists hold are written.
QJsonObject jsonOf(const Result& r)
{
    QJsonObject o{{"address", QString::fromStdString(r.address)},
                  {"verdict", QString::fromUtf8(readinessText(r.readiness).data())},
                  {"reasons", jsonStrings(r.reasons)},
                  {"checked", QString::fromStdString(indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(r.checkedAt))))},
                  {"kept", r.kept}};
    QJsonArray chain;
    for (const Hop& h : r.chain)
        chain.append(QJsonObject{{"address", QString::fromStdString(h.address)}, {"status", h.status}});
    o.insert("chain", chain);
    QJsonObject crawlers;
    for (std::size_t i = 0; i < r.crawlers.size() && i < checkedCrawlers().size(); ++i)
        crawlers.insert(QString::fromUtf8(checkedCrawlers()[i].name.data(), qsizetype(checkedCrawlers()[i].name.size())),
                        QString::fromUtf8(readinessText(r.crawlers[i]).data()));
    o.insert("crawlers", crawlers);
    return o;
}

// The site summary's fields under JSON names; unknown is written as couldNotCheck, matching the
// text output's wording.
QJsonObject jsonOf(const SiteSummary& s)
{
    return {{"site", QString::fromStdString(s.site)},
            {"robots", QString::fromStdString(s.robotsReason)},
            {"robotsNotes", jsonStrings(s.robotsNotes)},
            {"sitemaps", jsonStrings(s.sitemaps)},
            {"sitemapCheck", QString::fromStdString(s.sitemapCheck)},
            {"pages", s.pages},
            {"ready", s.ready},
            {"notReady", s.notReady},
            {"couldNotCheck", s.unknown}};
}

// The steps run in this order: open the project, open the store, gather pages, check them, print,
// then pick the status. Pages come from the arguments plus the list file. The sitemap is read only
// when these gave none and no list was named. The site URL is used only when none of the three was
// given, so an empty list file fails instead of falling back.
int run(const Options& o)
{
    Profile profile;
    EngineTable engines;
    if (const std::string problem = openProjectFile(o.file, profile, engines); !problem.empty())
        return fail(problem);

    // The store is opened once here and handed both to the sitemap loader and to the check.
    const store::OpenedStore opened = openStoreForCommand();
    std::vector<std::string> urls = o.pages.addresses;
    if (!o.pages.list.empty() && !readAddressList(o.pages.list, urls))
        return fail("cannot read the address list " + indexnow::shownAddress(o.pages.list));
    const std::string& sitemap = o.pages.sitemap;
    if (urls.empty() && o.pages.list.empty() && !sitemap.empty()) {
        net::IndexNowService loader(*opened.database);
        // The sitemap is fetched with the same user agent the site check uses.
        loader.setUserAgent(net::siteCheckUserAgent());
        urls = loadSitemapAndWait(loader, sitemap).urls;
        if (urls.empty())
            return fail("no addresses from the sitemap " + indexnow::shownAddress(sitemap));
    }
    if (urls.empty() && o.pages.list.empty() && sitemap.empty() && !profile.URL.empty())
        urls.push_back(profile.URL);
    if (urls.empty())
        return fail("no pages to check: give them, or a sitemap, or fill in URL on the Site Info page");

    // Kept results young enough stand; the rest is checked now.
    const std::int64_t maxAge = o.maxAgeHours * 3600;
    // now is read once and used both to judge kept results and for the check, so both agree on the
    // time. With maxAge 0 the predicate is false for every page, so all are checked.
    const std::int64_t now = nowSeconds();
    const SiteCheckRun checked = checkPagesAndWait(
        *opened.database, urls,
        [&](std::size_t i, const CheckStore& kept) { return maxAge > 0 && !kept.needsCheck(urls[i], now, maxAge); },
        now);
    const std::vector<Result>& results = checked.pages;
    const std::vector<SiteSummary>& sites = checked.sites;

    bool notReady = false, unknown = false;
    for (const Result& r : results) {
        notReady = notReady || r.readiness == Readiness::NotReady;
        unknown = unknown || r.readiness == Readiness::Unknown;
    }
    if (o.json) {
        QJsonArray jsonSites, jsonPages;
        for (const SiteSummary& s : sites)
            jsonSites.append(jsonOf(s));
        for (const Result& r : results)
            jsonPages.append(jsonOf(r));
        // The whole result is one document with a sites array and a pages array, written in one
        // call.
        const QByteArray text = QJsonDocument(QJsonObject{{"sites", jsonSites}, {"pages", jsonPages}}).toJson();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    } else {
        // Site summaries come first, each line starting with '#' so scripts can skip them. Then
        // comes one TAB-separated line per page, with a fourth field giving the time of a kept
        // result.
        for (const SiteSummary& s : sites) {
            std::printf("# %s\n", s.site.c_str());
            for (const std::string& line : describeSite(s))
                std::printf("#   %s\n", line.c_str());
        }
        for (const Result& r : results) {
            std::string line = r.address + "\t" + std::string(readinessText(r.readiness)) + "\t"
                + joined(r.reasons, "; ");
            if (r.kept)
                line += "\t(kept from " + indexnow::formatUtc(indexnow::Seconds(std::chrono::seconds(r.checkedAt))) + ")";
            std::printf("%s\n", line.c_str());
        }
    }
    // A failed write to standard output overrides the verdict and gives status 1.
    if (!standardOutputWritten())
        return ExitRefused;
    // A not-ready page outweighs pages that could not be checked: any NotReady gives 1, and 75
    // comes only when none is not ready but some are Unknown.
    return notReady ? ExitRefused : unknown ? ExitTryLater : ExitDone;
}

} // namespace

// Help is answered before parsing, and Qt is started only after the arguments pass.
int siteCheckMain(int argc, char** argv)
{
    if (argc == 3 && isHelpOption(argv[2]))
        return printHelp(Usage) ? ExitDone : ExitRefused;
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    nameAsProgram();
    // qtArgc of 1 lets Qt see only the program name, not the command's arguments. It is a named
    // variable because QCoreApplication keeps a reference to it.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    return run(options);
}

} // namespace orlavo::cli
