// orlavo-cli's IndexNow commands: the window's IndexNow work for scripts and CI.

#include "tools/cli_indexnow.h"
#include "tools/cli_store.h"

#include "core/indexnow/display_text.h"
#include "core/indexnow/endpoints.h"
#include "core/indexnow/key.h"
#include "core/indexnow/requests.h"
#include "core/indexnow/time_text.h"
#include "core/indexnow/url.h"
#include "net/indexnow_service.h"
#include "tools/cli_output.h"
#include "tools/cli_pages.h"
#include "tools/indexnow_step.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::cli {

namespace {

using namespace orlavo::indexnow;

constexpr const char* Usage =
    "Usage: orlavo-cli indexnow check FILE\n"
    "       orlavo-cli indexnow preview FILE [OPTIONS] [ADDRESS...]\n"
    "       orlavo-cli indexnow send FILE [OPTIONS] [ADDRESS...]\n"
    "\n"
    "  check     fetch the key file of project FILE as an engine would and say\n"
    "            what is wrong with it\n"
    "  preview   print the requests a send would make, bodies exactly, and the\n"
    "            addresses left out with the reason; nothing is sent\n"
    "  send      check the key files, then send; every request goes into the\n"
    "            ledger in the user's data folder\n"
    "\n"
    "The key, key location, endpoint and sitemap come from the [IndexNow]\n"
    "section of FILE. The addresses are those given, else the sitemap's,\n"
    "else the project's site address.\n"
    "\n"
    "  --list PATH       read addresses from PATH, one a line (- for standard input)\n"
    "  --sitemap SOURCE  read addresses from this sitemap (address or file)\n"
    "  --endpoint URL    send to this endpoint instead of the project's\n"
    "  --only-changed    leave out addresses whose sitemap date is not newer\n"
    "                    than their last received send\n"
    "  --insist          send addresses received less than 10 minutes ago\n"
    "  --include-not-ready  send pages too that the last site check found not\n"
    "                    ready (left out by default)\n"
    "\n"
    "Exit status: 0 received, 1 refused or bad input, 75 try later, 2 usage.\n";

struct Options
{
    std::string command;
    std::string file;
    PageChoice pages;
    std::string endpoint;
    bool onlyChanged = false;
    bool insist = false;
    bool includeNotReady = false;
};

// argv[2] is the command and argv[3] the project file, both required. From argv[4] on, each word
// goes first to takePageArgument, which takes the page arguments (addresses, --list, --sitemap):
// No means the word is not one of them, Bad means it is but cannot be used. Anything else must be
// one of the three flags, or --endpoint followed by a value.
bool parseOptions(int argc, char** argv, Options& o)
{
    if (argc < 4)
        return false;
    o.command = argv[2];
    o.file = argv[3];
    if (o.command != "check" && o.command != "preview" && o.command != "send")
        return false;
    for (int i = 4; i < argc; ++i) {
        const Taken taken = takePageArgument(argc, argv, i, o.pages);
        if (taken != Taken::No) {
            if (taken == Taken::Bad)
                return false;
            continue;
        }
        const std::string_view a = argv[i];
        if (a == "--endpoint") {
            if (i + 1 >= argc)
                return false;
            o.endpoint = argv[++i];
        } else if (a == "--only-changed") {
            o.onlyChanged = true;
        } else if (a == "--insist") {
            o.insist = true;
        } else if (a == "--include-not-ready") {
            o.includeNotReady = true;
        } else {
            return false;
        }
    }
    // check accepts no addresses and no --list: "indexnow check site.ini page.html" returns false
    // and ends in the usage.
    return o.command != "check" || (o.pages.addresses.empty() && o.pages.list.empty());
}

int fail(const std::string& message)
{
    complain(message);
    return ExitRefused;
}

// With no findings, prints one "ok" line with the verdict's summary; otherwise one line per
// finding, labelled "error" or "warning" by its severity.
void printFindings(const QString& address, const KeyFileVerdict& v)
{
    if (v.findings.empty()) {
        std::printf("ok: %s: %s\n", address.toUtf8().constData(), v.summary().c_str());
        return;
    }
    for (const Finding& f : v.findings)
        std::printf("%s: %s\n", f.severity == Severity::Error ? "error" : "warning", f.text.c_str());
}

// Runs the event loop until the signal fires once.
template <typename Signal>
void waitFor(net::IndexNowService& service, Signal signal)
{
    // A fresh loop for each wait; it ends at the first emission delivered while exec runs, and
    // since the loop is the receiver, the connection goes with it.
    QEventLoop loop;
    QObject::connect(&service, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string line(const net::RequestResult& r)
{
    // The third column is the HTTP status when sent and answered, "no answer" when sent with a
    // zero status, or "not sent"; e.g. a sent batch of three answered 202 gives host, the count of
    // three addresses, "202", then the verdict's meaning.
    std::string text = r.host + "\t" + counted(r.urlCount, "address", "addresses") + "\t"
        + (r.sent ? (r.status ? std::to_string(r.status) : std::string("no answer")) : std::string("not sent"))
        + "\t" + r.verdict.meaning;
    // A retry time, when the verdict has one, is added as a fifth column in UTC.
    if (r.verdict.retryAt)
        text += "\ttry again after " + formatUtc(*r.verdict.retryAt) + " (UTC)";
    return text;
}

// Opens the project file, checks its IndexNow key settings, opens the store, then either checks
// the key file or plans and sends; any problem before sending ends in exit 1.
int run(const Options& o)
{
    Profile profile;
    EngineTable engines;
    if (const std::string problem = openProjectFile(o.file, profile, engines); !problem.empty())
        return fail(problem);
    const ProjectSettings& settings = profile.indexNow;
    if (const std::string problem = indexNowKeyProblem(settings, o.file); !problem.empty())
        return fail(problem);

    const store::OpenedStore opened = openStoreForCommand();
    net::IndexNowService service(*opened.database);
    // Connected for every command, so each key-file verdict the service reports during the run is
    // printed as it arrives.
    QObject::connect(&service, &net::IndexNowService::keyFileChecked, &service, printFindings);

    if (o.command == "check") {
        // The key location is preferred when set, because the key file's address is built from it;
        // otherwise the site address is used.
        std::string site = settings.KeyLocation.empty() ? profile.URL : settings.KeyLocation;
        const UrlCheck check = checkUrl(site);
        // The message names both settings, and when the chosen address is not empty it quotes it
        // with checkUrl's problem.
        if (!check.url)
            return fail("no site address to check: set URL in the [User Info] section of " + o.file
                        + ", or KeyLocation in its [IndexNow] section (" + (site.empty()
                            ? std::string("both are empty")
                            : "\"" + shownAddress(site) + "\" is " + check.problem) + ")");
        const std::string address = keyFileAddress(origin(*check.url), settings.Key, settings.KeyLocation);
        bool usable = false;
        // A second slot on the same signal: printFindings prints the verdict, this one keeps
        // whether it is usable.
        QObject::connect(&service, &net::IndexNowService::keyFileChecked, &service,
                         [&](const QString&, const KeyFileVerdict& v) { usable = v.usable(); });
        service.checkKeyFile(QString::fromStdString(address), settings.Key);
        // Returns after one key-file verdict; exit 0 only when that verdict is usable.
        waitFor(service, &net::IndexNowService::keyFileChecked);
        return usable ? ExitDone : ExitRefused;
    }

    // --endpoint, when given, is chosen over the project's; a bad endpoint ends the run before any
    // address is read.
    const std::string endpoint = chosenEndpoint(o.endpoint, settings);
    if (const std::string problem = endpointProblem(endpoint); !problem.empty())
        return fail(problem + ".");

    // The addresses: given, listed, from a sitemap, or the site's own.
    net::UrlSource source;
    // Given addresses come first, and --list appends its own. The sitemap is read only when
    // neither gave an address and no list was named; the site address only when there is no list
    // and no sitemap at all. So a list file that reads empty ends in "no addresses to send".
    source.urls = o.pages.addresses;
    if (!o.pages.list.empty() && !readAddressList(o.pages.list, source.urls))
        return fail("cannot read the address list " + shownAddress(o.pages.list));
    const std::string sitemap = !o.pages.sitemap.empty() ? o.pages.sitemap : settings.Sitemap;
    if (source.urls.empty() && o.pages.list.empty() && !sitemap.empty()) {
        source = loadSitemapAndWait(service, sitemap);
        // The sitemap's read forms are printed as "#" lines before any result.
        for (const QString& f : source.readForms)
            std::printf("# %s\n", f.toUtf8().constData());
        // A sitemap that yields nothing is refused rather than replaced by the site address.
        if (source.urls.empty())
            return fail("no addresses from the sitemap " + shownAddress(sitemap));
    }
    if (source.urls.empty() && o.pages.list.empty() && sitemap.empty() && !profile.URL.empty())
        source.urls.push_back(profile.URL);
    if (source.urls.empty())
        return fail("no addresses to send: give them, or a sitemap (--sitemap), or set URL in the [User Info] "
                    "section of " + o.file);

    // Each hint text follows the flag it names; the service may attach them to the addresses it
    // leaves out.
    net::SendChoice choice{settings.Key, settings.KeyLocation, o.insist, o.onlyChanged,
                           "give --insist to send it anyway", o.includeNotReady,
                           "give --include-not-ready to send it anyway"};
    QString ledgerProblem;
    // The plan consults the ledger; a ledger problem is reported on stderr but does not stop the
    // plan from being used.
    Plan plan = service.plan(std::move(source), choice, &ledgerProblem);
    if (!ledgerProblem.isEmpty())
        complain(ledgerProblem.toStdString());

    const bool preview = o.command == "preview";
    // A preview prints the left-out addresses on stdout as part of its report; a send puts them on
    // stderr, so its stdout holds only result lines.
    for (const LeftOut& l : plan.leftOut)
        std::fprintf(preview ? stdout : stderr, "# left out: %s: %s\n", shownAddress(l.url).c_str(), l.reason.c_str());
    if (plan.batches.empty()) {
        // Held back is not refused: the addresses are fine, only not due.
        const bool heldBack = plan.allHeldBack();
        // The message gives the first left-out reason, and ", ..." when there were more.
        std::printf("nothing to send: %s (%s%s)\n",
                    heldBack ? "every address is held back" : "every address was left out",
                    plan.leftOut.front().reason.c_str(), plan.leftOut.size() > 1 ? ", ..." : "");
        // Exit 0 when the plan says every address was held back, 1 otherwise.
        return heldBack ? ExitDone : ExitRefused;
    }
    // A preview first prints a summary line: the address count, the request count and the
    // endpoint.
    if (preview)
        std::printf("# %s, %s to %s\n", counted(plan.urlCount(), "address", "addresses").c_str(),
                    counted(plan.batches.size(), "request", "requests").c_str(), shownAddress(endpoint).c_str());

    // A preview decides as a send does (ledger, key files) and sends nothing.
    const SendOutcome sent = sendAndWait(
        service, endpoint, std::move(plan), choice,
        preview ? net::IndexNowService::Mode::Preview : net::IndexNowService::Mode::Send,
        [&](const net::RequestResult& r) {
            // A send prints each result as one line when it arrives, built by line().
            if (!preview) {
                std::printf("%s\n", line(r).c_str());
                return;
            }
            // Requests are numbered from 1, the batch index being zero-based; a ready request's
            // body follows as is, otherwise the reason it would not be sent.
            std::printf("# request %zu: POST %s, host %s, %s", r.batch + 1, shownAddress(endpoint).c_str(),
                        r.host.c_str(), counted(r.urlCount, "address", "addresses").c_str());
            if (r.ready)
                std::printf("\n%s\n", r.body.c_str());
            else
                std::printf(": would not be sent: %s\n", r.verdict.meaning.c_str());
        });
    // The problems the send reports are printed on stderr after all requests.
    for (const QString& p : sent.problems)
        complain(p.toStdString());
    // Refused takes precedence over try-later, so exit 75 comes only when no request was refused.
    return sent.refused ? ExitRefused : sent.later ? ExitTryLater : ExitDone;
}

} // namespace

int indexNowMain(int argc, char** argv)
{
    if (argc == 3 && isHelpOption(argv[2]))
        return printHelp(Usage) ? ExitDone : ExitRefused;
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    // Each line out as soon as it is whole, so a killed run has told what it did.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Set before the application exists, so the ledger and store are looked for in the window's
    // folder.
    nameAsProgram();
    // Qt sees only the program name, so no command option is read as one of Qt's own; qtArgc must
    // outlive app, which keeps a reference to it.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    const int status = run(options);
    // The exit status is returned only after stdout is flushed, so every line is written first.
    std::fflush(stdout);
    return status;
}

} // namespace orlavo::cli
