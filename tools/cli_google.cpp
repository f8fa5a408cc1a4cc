// orlavo-cli's Search Console commands.

#include "tools/cli_google.h"
#include "tools/cli_store.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"
#include "core/google/answers.h"
#include "core/google/api_error.h"
#include "core/google/oauth.h"
#include "core/google/project_settings.h"
#include "core/google/property.h"
#include "core/indexnow/project_settings.h"
#include "core/indexnow/url.h"
#include "core/project/ini_file.h"
#include "core/project/profile.h"
#include "core/project/project_file.h"
#include "net/google_api.h"
#include "net/google_secret_store.h"
#include "net/google_session.h"
#include "net/google_sign_in.h"
#include "net/http_client.h"
#include "tools/cli_output.h"
#include "tools/cli_wait.h"

#include <QCoreApplication>

#include <optional>
#include <string_view>

namespace orlavo::cli {

namespace {

// Printed to out with status 0 for help, or to err with status 2 when the command line does not
// fit.
constexpr const char* Usage =
    "Usage: orlavo-cli google signin CLIENT-FILE [--read-only]\n"
    "       orlavo-cli google signout\n"
    "       orlavo-cli google sites\n"
    "       orlavo-cli google sitemaps FILE\n"
    "       orlavo-cli google submit-sitemap FILE [SITEMAP]\n"
    "       orlavo-cli google inspect FILE [--language CODE] [ADDRESS...]\n"
    "\n"
    "  signin          sign in to Google Search Console with the OAuth client\n"
    "                  file of a \"Desktop app\" client (see the README): prints\n"
    "                  the address to open in a browser and waits for the\n"
    "                  answer; --read-only asks for reading only\n"
    "  signout         revoke the sign-in at Google and delete it\n"
    "  sites           the account's properties and its permission on each\n"
    "  sitemaps        the sitemaps of project FILE's property and their state\n"
    "  submit-sitemap  submit SITEMAP (default: the project's IndexNow sitemap,\n"
    "                  else sitemap.xml at the top of its site)\n"
    "  inspect         Google's index status of each ADDRESS (default: the\n"
    "                  project's site address), within the inspection quota\n"
    "\n"
    "The property is the [Google] section's of FILE, else the account's\n"
    "property that fits the project's site address.\n"
    "The sign-in is kept in the desktop's secret store. Where there is none,\n"
    "--store-file PATH (before the command) keeps it in a private file\n"
    "instead: anyone who can read that file can use the sign-in.\n"
    "\n"
    "Exit status: 0 done, 1 refused or bad input, 75 try later, 2 usage.\n";

std::string text(const QString& s)
{
    return s.toStdString();
}

} // namespace

// One command's worth of Google state: an HTTP client, the secret store, the session that reads
// and keeps the sign-in, and the Search Console API over both. Each public method turns one
// asynchronous step into a blocking one with wait, then prints the result.
class GoogleCommand
{
public:
    // Members are built in declaration order: m_http and m_store must exist before m_session uses
    // them, and m_session before m_api. context is held by reference and must outlive the command.
    GoogleCommand(const GoogleContext& context, store::Database& database, const std::string& storeFile)
        : m_context(context)
        , m_store(context.makeStore(storeFile))
        , m_session(context.endpoints, m_http, *m_store)
        , m_api(m_session, database)
    {
    }

    void say(const std::string& line) { std::fprintf(m_context.err, "orlavo-cli: %s\n", line.c_str()); }
    void print(const std::string& line) { std::fprintf(m_context.out, "%s\n", line.c_str()); }
    int fail(const std::string& message)
    {
        say(message);
        return ExitRefused;
    }
    // Google's verdict picks the exit status through exitStatus, so a try-later verdict can exit
    // 75 instead of 1.
    int failed(const google::ApiVerdict& v)
    {
        say(v.message);
        return google::exitStatus(v.outcome);
    }

    // Waits, with the event loop running, until the callback said done.
    template <typename Start>
    void wait(Start start)
    {
        // start receives a done callback. The lambdas below capture locals by reference, which
        // holds only because this does not return until done has been called.
        waitUntilDone(start);
    }

    // Reads the sign-in kept; quiet: no word when there is none.
    bool load(bool quiet = false)
    {
        // Two failures share one result. ok false means the kept sign-in could not be read, which
        // is always reported. A readable store with no sign-in is reported only when not quiet.
        bool ok = false;
        QString message;
        wait([&](auto done) {
            m_session.load([&, done](bool good, const QString& m) {
                ok = good;
                message = m;
                done();
            });
        });
        if (!ok) {
            say(text(message) + "; run orlavo-cli google --help for --store-file");
            return false;
        }
        if (!m_session.signedIn()) {
            if (!quiet)
                say("Not signed in: run orlavo-cli google signin CLIENT-FILE first");
            return false;
        }
        return true;
    }

    int signIn(const std::string& clientFile, bool readOnly)
    {
        std::optional<std::string> json;
        try {
            // A missing file gives nullopt and is answered just below. A read problem throws
            // FileError and refuses with its text.
            json = readFileIfExists(clientFile, google::MaxClientFileSize, "an OAuth client file");
        } catch (const FileError& e) {
            return fail(e.what());
        }
        if (!json)
            return fail("No client file " + clientFile + ": download it from the Google Cloud console, Credentials page");
        const google::ClientFileCheck check = google::readClientFile(*json);
        if (!check.client)
            return fail(check.problem);
        // The scope requested depends on --read-only: ReadOnlyScope or FullScope.
        net::SignInFlow flow(m_context.endpoints, *check.client,
                             QString::fromLatin1(readOnly ? google::ReadOnlyScope : google::FullScope), m_http);
        // The consent address goes to out and is flushed at once, so a script reading out has it
        // while the flow waits for the browser. consentPageReady is an optional hook and is called
        // only when set.
        QObject::connect(&flow, &net::SignInFlow::openAddress, [this, &flow](const QUrl& page) {
            say("open this address in your browser and allow access (waiting 5 minutes for the answer on 127.0.0.1:"
                + std::to_string(flow.port()) + "):");
            print(page.toString(QUrl::FullyEncoded).toStdString());
            std::fflush(m_context.out);
            if (m_context.consentPageReady)
                m_context.consentPageReady(page);
        });
        net::SignInResult result;
        // finished is connected before start, so no result can come before anyone listens for it.
        wait([&](auto done) {
            QObject::connect(&flow, &net::SignInFlow::finished, [&result, done](const net::SignInResult& r) {
                result = r;
                done();
            });
            flow.start();
        });
        if (!result.ok)
            return fail(text(result.message));
        // A sign-in that brought no refresh token is refused, like a failed one.
        if (result.signIn.refreshToken.empty())
            return fail(text(result.message));
        bool kept = false;
        QString message;
        wait([&](auto done) {
            // adopt's own flag is ignored. Whether the sign-in was kept is judged from its
            // message: "until the program quits" means it lives only in memory. That is refused
            // with a hint to use --store-file.
            m_session.adopt(result, [&, done](bool, const QString& m) {
                message = m;
                kept = !m.contains(QLatin1String("until the program quits"));
                done();
            });
        });
        if (!kept)
            return fail(text(message) + "; to keep it in a private file instead, run orlavo-cli google --store-file "
                                        "PATH signin CLIENT-FILE");
        say(text(message));
        return ExitDone;
    }

    int signOut()
    {
        bool ok = false;
        QString message;
        // Whatever is kept is loaded first so signOut has a sign-in to revoke. The load's outcome
        // is ignored; the exit status follows signOut alone.
        wait([&](auto done) {
            m_session.load([&, done](bool, const QString&) { done(); });
        });
        wait([&](auto done) {
            m_session.signOut([&, done](bool good, const QString& m) {
                ok = good;
                message = m;
                done();
            });
        });
        say(text(message));
        return ok ? ExitDone : ExitRefused;
    }

    // nullopt whenever verdict names a problem; the caller reports it through failed(verdict).
    std::optional<std::vector<google::Property>> sites(google::ApiVerdict& verdict)
    {
        std::vector<google::Property> out;
        wait([&](auto done) {
            m_api.listSites([&, done](const google::ApiVerdict& v, const std::vector<google::Property>& s) {
                verdict = v;
                out = s;
                done();
            });
        });
        if (verdict.problem != google::ApiProblem::None)
            return std::nullopt;
        return out;
    }

    int printSites()
    {
        if (!load())
            return ExitRefused;
        google::ApiVerdict v;
        const auto list = sites(v);
        if (!list)
            return failed(v);
        for (const google::Property& p : *list)
            print(p.siteUrl + "\t" + google::permissionWords(p.permissionLevel));
        // An empty list is still a success (status 0), with a hint on err.
        if (list->empty())
            say("This Google account has no Search Console property: add and verify the site at "
                "https://search.google.com/search-console");
        return ExitDone;
    }

    // Signed in, the project's property: its [Google] choice, else the
    // account's property for its site.
    std::optional<std::string> signedInProperty(const std::string& file, int& status, bool loadFirst = true)
    {
        // Stays ExitRefused unless listing the account's sites fails. That case takes the
        // verdict's status, which may be try later.
        status = ExitRefused;
        // loadFirst is false only for GoogleInspections::property, whose caller has checked the
        // sign-in through signedIn.
        if (loadFirst && !load())
            return std::nullopt;
        std::string chosen;
        std::error_code ec;
        // The error_code overload does not throw. A missing path, a directory or one that cannot
        // be checked all end here.
        if (!std::filesystem::is_regular_file(file, ec)) {
            say("No project file " + file);
            return std::nullopt;
        }
        // The site address and the IndexNow sitemap are stored even when [Google] names a
        // property, because submitSitemap and inspect use them after this returns.
        try {
            IniFile ini(file);
            chosen = google::readProjectSettings(ini).Property;
            m_siteAddress = ini.readString("User Info", "URL", "");
            m_indexNowSitemap = indexnow::readProjectSettings(ini).Sitemap;
        } catch (const FileError& e) {
            say(e.what());
            return std::nullopt;
        }
        // A property chosen in the project file is used as it is, with no call to Google.
        if (!chosen.empty())
            return chosen;
        google::ApiVerdict v;
        const auto list = sites(v);
        if (!list) {
            status = failed(v);
            return std::nullopt;
        }
        const auto match = google::matchProperty(*list, m_siteAddress);
        if (!match) {
            say("No property of this Google account fits the site address \"" + m_siteAddress
                + "\": add and verify it in Search Console, or pick one in the window's Tools, Google Search Console");
            return std::nullopt;
        }
        // On err, so the user sees which property was matched and out keeps only results.
        say("property " + match->siteUrl);
        return match->siteUrl;
    }

    int printSitemaps(const std::string& file)
    {
        int status = ExitRefused;
        const auto p = signedInProperty(file, status);
        if (!p)
            return status;
        google::ApiVerdict verdict;
        std::vector<google::SitemapState> list;
        wait([&](auto done) {
            m_api.listSitemaps(QString::fromStdString(*p),
                               [&, done](const google::ApiVerdict& v, const std::vector<google::SitemapState>& s) {
                                   verdict = v;
                                   list = s;
                                   done();
                               });
        });
        if (verdict.problem != google::ApiProblem::None)
            return failed(verdict);
        for (const google::SitemapState& s : list)
            print(s.path + "\t" + (s.lastSubmitted.empty() ? "-" : s.lastSubmitted) + "\t"
                  + google::sitemapSummary(s));
        if (list.empty())
            say("No sitemap submitted for " + *p + ": submit one with orlavo-cli google submit-sitemap FILE");
        return ExitDone;
    }

    int submitSitemap(const std::string& file, std::string sitemap)
    {
        int status = ExitRefused;
        const auto p = signedInProperty(file, status);
        if (!p)
            return status;
        if (sitemap.empty()) {
            // rfind(prefix, 0) == 0 tests for a prefix. The IndexNow sitemap is used only when it
            // is an absolute http or https address; otherwise sitemap.xml is taken at the origin
            // of the site address, which must pass checkUrl.
            if (m_indexNowSitemap.rfind("http://", 0) == 0 || m_indexNowSitemap.rfind("https://", 0) == 0) {
                sitemap = m_indexNowSitemap;
            } else {
                const auto site = indexnow::checkUrl(m_siteAddress);
                if (!site.url)
                    return fail("No sitemap given and the project's site address is not usable: " + site.problem);
                sitemap = indexnow::origin(*site.url) + "/sitemap.xml";
            }
        }
        google::ApiVerdict verdict;
        wait([&](auto done) {
            m_api.submitSitemap(QString::fromStdString(*p), QString::fromStdString(sitemap),
                                [&, done](const google::ApiVerdict& v) {
                                    verdict = v;
                                    done();
                                });
        });
        if (verdict.problem != google::ApiProblem::None)
            return failed(verdict);
        print("submitted\t" + sitemap);
        return ExitDone;
    }

    int inspect(const std::string& file, std::vector<std::string> addresses, const std::string& language)
    {
        int status = ExitRefused;
        const auto p = signedInProperty(file, status);
        if (!p)
            return status;
        // With no ADDRESS given, only the project's site address is inspected.
        if (addresses.empty())
            addresses.push_back(m_siteAddress);
        // Only the status is used here; the counts in the outcome are for GoogleInspections
        // callers.
        return inspectAddresses(*p, addresses, language).status;
    }

    // A line per address as Google answered, and what stopped the rest.
    InspectOutcome inspectAddresses(const std::string& property, const std::vector<std::string>& addresses,
                                    const std::string& language)
    {
        QStringList list;
        for (const std::string& a : addresses)
            list << QString::fromStdString(a);
        InspectOutcome outcome;
        // worst aliases outcome.status and is only ever raised with std::max. So a try-later
        // result (75) outranks a refusal (1) in whatever order they come.
        int& worst = outcome.status;
        // Each inspected signal prints one line. The connection is kept so it can be cut
        // afterwards: the lambda captures locals of this call, and m_api outlives them.
        const QMetaObject::Connection each = QObject::connect(
            &m_api, &net::SearchConsole::inspected,
            [&](const QString& address, const google::ApiVerdict& v, const std::optional<google::Inspection>& r) {
                // An address with no result prints "error" with Google's message, and its verdict
                // is kept in outcome.failed.
                if (!r) {
                    print(text(address) + "\terror\t" + v.message);
                    worst = std::max(worst, google::exitStatus(v.outcome));
                    outcome.failed.push_back(v);
                    return;
                }
                ++outcome.inspected;
                // Ten tab-separated fields for each inspected address; an empty time, canonical or
                // link prints as "-".
                print(text(address) + "\t" + google::verdictName(r->verdict) + "\t" + r->coverageState + "\t"
                      + r->indexingState + "\t" + r->robotsTxtState + "\t" + r->pageFetchState + "\t"
                      + (r->lastCrawlTime.empty() ? "-" : r->lastCrawlTime) + "\t"
                      + (r->googleCanonical.empty() ? "-" : r->googleCanonical) + "\t"
                      + (r->userCanonical.empty() ? "-" : r->userCanonical) + "\t"
                      + (r->resultLink.empty() ? "-" : r->resultLink));
            });
        QMetaObject::Connection finished;
        wait([&](auto done) {
            // Connected before inspect starts, so the finish signal cannot be missed. It reports
            // why inspections stopped and how many addresses were never reached.
            finished = QObject::connect(&m_api, &net::SearchConsole::inspectionsFinished,
                                        [&, done](const google::ApiVerdict& v, int notInspected) {
                                            outcome.stop = v;
                                            outcome.notInspected = notInspected;
                                            done();
                                        });
            m_api.inspect(QString::fromStdString(property), list, QString::fromStdString(language));
        });
        // Both connections are cut before their captured locals go out of scope. A later call
        // would otherwise fire stale lambdas.
        QObject::disconnect(each);
        QObject::disconnect(finished);
        // A stop with a problem names how many addresses were left out, and its status joins
        // worst.
        if (outcome.stop.problem != google::ApiProblem::None) {
            say(outcome.stop.message + " (" + std::to_string(outcome.notInspected) + " not inspected)");
            worst = std::max(worst, google::exitStatus(outcome.stop.outcome));
        }
        // Read after the run, so the count already takes this call's inspections off.
        outcome.leftToday = inspectionsLeft(property);
        say(std::to_string(outcome.leftToday) + " inspections of " + property + " left today");
        // A stop that says try later wins: running again later inspects the rest.
        return outcome;
    }

    std::size_t inspectionsLeft(const std::string& property)
    {
        return m_api.inspectionsLeft(QString::fromStdString(property));
    }

private:
    const GoogleContext& m_context;
    net::HttpClient m_http;
    std::unique_ptr<net::SecretStore> m_store;
    net::GoogleSession m_session;
    net::SearchConsole m_api;
    std::string m_siteAddress;
    std::string m_indexNowSitemap;
};

// An empty store file name is passed, so makeStore chooses the store. This path offers no
// --store-file.
GoogleInspections::GoogleInspections(const GoogleContext& context, store::Database& database)
    : m_command(std::make_unique<GoogleCommand>(context, database, std::string()))
{
}

GoogleInspections::~GoogleInspections() = default;

bool GoogleInspections::signedIn()
{
    // Quiet, so only a store that cannot be read is reported. Having no sign-in just returns
    // false.
    return m_command->load(true);
}

std::optional<std::string> GoogleInspections::property(const std::string& file, int& status)
{
    // The sign-in is not loaded here: signedIn must have returned true first.
    return m_command->signedInProperty(file, status, false);
}

InspectOutcome GoogleInspections::inspect(const std::string& property, const std::vector<std::string>& addresses,
                                          const std::string& language)
{
    return m_command->inspectAddresses(property, addresses, language);
}

std::size_t GoogleInspections::leftToday(const std::string& property)
{
    return m_command->inspectionsLeft(property);
}

int runGoogle(const std::vector<std::string>& argsIn, const GoogleContext& context)
{
    // The arguments are copied so a leading --store-file PATH can be removed. It is recognised
    // only as the first two arguments.
    std::vector<std::string> args = argsIn;
    std::string storeFile;
    if (args.size() >= 2 && args[0] == "--store-file") {
        storeFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // Help is checked after --store-file is removed, so "--store-file P --help" still prints help.
    if (isHelpCall(args))
        return printUsage(context.out, Usage, ExitDone);
    const auto usage = [&] { return printUsage(context.err, Usage, ExitUsage); };
    if (args.empty())
        return usage();
    const std::string& command = args[0];
    store::OpenedStore opened;
    // opened owns the database opened here for the rest of the function, which run's SearchConsole
    // needs. Every command, signin and signout included, goes through this.
    if (!context.database)
        opened = openStoreForCommand();
    GoogleCommand run(context, context.database ? *context.database : *opened.database, storeFile);
    // signin takes exactly CLIENT-FILE, or CLIENT-FILE then --read-only; any other shape is usage.
    if (command == "signin" && (args.size() == 2 || (args.size() == 3 && args[2] == "--read-only")))
        return run.signIn(args[1], args.size() == 3);
    if (command == "signout" && args.size() == 1)
        return run.signOut();
    if (command == "sites" && args.size() == 1)
        return run.printSites();
    if (command == "sitemaps" && args.size() == 2)
        return run.printSitemaps(args[1]);
    if (command == "submit-sitemap" && (args.size() == 2 || args.size() == 3))
        return run.submitSitemap(args[1], args.size() == 3 ? args[2] : std::string());
    // From the third argument on, --language consumes the next one. Any other "--" argument, or a
    // trailing --language with no value (it fails i + 1 < size and then the "--" test), gives
    // usage.
    if (command == "inspect" && args.size() >= 2) {
        std::string language = "en-US";
        std::vector<std::string> addresses;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--language" && i + 1 < args.size())
                language = args[++i];
            else if (args[i].rfind("--", 0) == 0)
                return usage();
            else
                addresses.push_back(args[i]);
        }
        return run.inspect(args[1], addresses, language);
    }
    return usage();
}

int googleMain(int argc, char** argv)
{
    // Unlike the engines' entry, Qt is given the full argument list here.
    QCoreApplication app(argc, argv);
    nameAsProgram();
    GoogleContext context;
    context.endpoints = google::googleEndpoints();
    // An empty file name keeps the sign-in in the desktop's keychain; a path keeps it in that
    // private file.
    context.makeStore = [](const std::string& storeFile) {
        return storeFile.empty() ? net::makeKeychainStore() : net::makePrivateFileStore(QString::fromStdString(storeFile));
    };
    // argv + 2 skips the program name and "google".
    return runGoogle(std::vector<std::string>(argv + 2, argv + argc), context);
}

} // namespace orlavo::cli
