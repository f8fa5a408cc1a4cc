// orlavo-cli's commands for Bing Webmaster, Yandex Webmaster and Baidu.

#include "tools/cli_engines.h"

#include "core/engines/engine_plan.h"
#include "core/engines/engine_store.h"
#include "core/engines/project_settings.h"
#include "core/files/file_error.h"
#include "core/indexnow/display_text.h"
#include "core/indexnow/url.h"
#include "core/project/ini_file.h"
#include "core/store/database.h"
#include "net/baidu_client.h"
#include "net/bing_client.h"
#include "net/engine_submission.h"
#include "net/google_secret_store.h"
#include "net/indexnow_service.h"
#include "net/yandex_client.h"
#include "tools/cli_output.h"
#include "tools/cli_pages.h"
#include "tools/cli_wait.h"

#include <algorithm>
#include <limits>

namespace orlavo::cli {

namespace {

using namespace orlavo::engines;

// Upper bound on the length of any secret, client secret or code read by askSecret; longer input
// is refused before anything is stored or sent.
constexpr std::size_t MaxSecretLength = 1024;

// Builds the help text for one engine: a shared list of command forms, then the engine's own
// command descriptions, then the submit and exit-status notes every engine shares.
std::string usage(Engine engine)
{
    const std::string name(engineKey(engine));
    // Yandex is the only engine that signs in with an OAuth client id; Bing and Baidu take a
    // pasted key or token, so the first usage line differs.
    const std::string start = engine == Engine::Yandex ? "signin CLIENT-ID" : "setkey";
    std::string text = "Usage: orlavo-cli " + name + " " + start + "\n"
        "       orlavo-cli " + name + " signout\n"
        "       orlavo-cli " + name + " quota FILE\n"
        "       orlavo-cli " + name + " submit FILE [OPTIONS] [ADDRESS...]\n"
        "       orlavo-cli " + name + " status FILE [ADDRESS...]\n\n";
    switch (engine) {
    case Engine::Bing:
        text += "  setkey   read the API key of Bing Webmaster Tools (Settings, API access) from\n"
                "           standard input and keep it in the desktop's secret store\n"
                "  quota    the site's URL submission quota left today and this month\n"
                "  submit   submit the pages to Bing, 500 a request, within today's quota\n"
                "  status   per page what Bing knows: HTTP status of its last crawl,\n"
                "           when it was discovered and last crawled\n\n"
                "The site is the [Bing] section's Site of FILE, else the project's site\n"
                "address as Bing Webmaster Tools lists it (https://example.com/).\n";
        break;
    case Engine::Yandex:
        text += "  signin   sign in with your Yandex OAuth app (see the README): asks for its\n"
                "           client secret, prints the consent page's address and asks for\n"
                "           the code it shows; the sign-in goes to the desktop's secret store\n"
                "  quota    the site's re-crawl quota today and what is left of it\n"
                "  submit   send the pages to Yandex's re-crawl queue, one a request, within\n"
                "           today's quota\n"
                "  status   each page's re-crawl task: IN_PROGRESS, DONE or FAILED\n\n"
                "The site is the [Yandex] section's Host of FILE (a host id such as\n"
                "https:example.com:443), else the project's site address.\n";
        break;
    case Engine::Baidu:
        text += "  setkey   read the token of Baidu's webmaster platform (the API\n"
                "           submission page) from standard input and keep it in the\n"
                "           desktop's secret store\n"
                "  quota    what Baidu last said is left today, and the pages taken today\n"
                "  submit   submit the pages to Baidu, 2,000 a request\n"
                "  status   per page what Baidu answered when it was submitted\n"
                "  plain-http FILE [yes|no]\n"
                "           whether the token may go over plain http for the site when\n"
                "           data.zz.baidu.com does not answer https (readable on the way)\n\n"
                "The site is the [Baidu] section's Site of FILE, else the project's site\n"
                "address as the platform names it.\n";
        break;
    }
    text += "\nsubmit takes the pages as IndexNow does: the addresses given, --list PATH,\n"
            "--sitemap SOURCE or the [IndexNow] sitemap, else the site address; pages\n"
            "the site check found not ready are left out (--include-not-ready), and so\n"
            "are pages the engine took less than 10 minutes ago (--insist) or, with\n"
            "--only-changed, unchanged since.\n\n"
            "Exit status: 0 done, 1 refused or bad input, 75 try later, 2 usage.\n";
    return text;
}

// Parsed form of a submit command line: FILE, the page sources cli_pages understands, and the
// choice rules (only-changed, insist, include-not-ready and their hints).
struct SubmitOptions
{
    std::string file;
    PageChoice pages;
    indexnow::ChoiceRules rules;
};

// Carries out one engine subcommand for one run. Callback-style calls to the secret store and the
// engine clients are made blocking through wait(), and the project's site address and engine site
// name are read once by readProject and kept in the fields below.
class Command
{
public:
    // The context is held by reference, so it must outlive the Command; the secret store for the
    // engine is created here, before any subcommand runs.
    Command(Engine engine, const EngineContext& context)
        : m_engine(engine)
        , m_context(context)
        , m_store(context.makeStore(engine))
    {
    }

    // Messages for the user go to the error stream with the program prefix; print writes results
    // to the output stream.
    void say(const std::string& line) { std::fprintf(m_context.err, "orlavo-cli: %s\n", line.c_str()); }
    void print(const std::string& line) { std::fprintf(m_context.out, "%s\n", line.c_str()); }
    // Says the message and yields ExitRefused, so a failing step can end a subcommand in one
    // return.
    int fail(const std::string& message)
    {
        say(message);
        return ExitRefused;
    }
    // Maps the verdict's outcome to the exit status through exitStatus, after showing its message.
    int failed(const Verdict& v)
    {
        say(v.message);
        return exitStatus(v.outcome);
    }
    std::string title() const { return std::string(engineTitle(m_engine)); }

    // Blocks through waitUntilDone until the callback handed to start is called; every engine and
    // store call below is wrapped this way.
    template <typename Start>
    void wait(Start start)
    {
        waitUntilDone(start);
    }

    // Turns the secret store's asynchronous write, read or remove into a blocking call; capturing
    // result by reference is sound only because wait does not return before done has run.
    net::SecretStore::Result storeCall(const std::function<void(net::SecretStore::Done)>& call)
    {
        net::SecretStore::Result result;
        wait([&](auto done) {
            call([&, done](const net::SecretStore::Result& r) {
                result = r;
                done();
            });
        });
        return result;
    }

    // Reads one line through the context's ask. Empty or absent input is refused, and so is input
    // over MaxSecretLength or holding any byte at or below the space character, e.g. "ab cd" or a
    // trailing tab; bytes from 0x80 up pass because of the unsigned cast.
    std::optional<std::string> askSecret(const std::string& prompt, const std::string& what)
    {
        const std::optional<std::string> line = m_context.ask(prompt);
        if (!line || line->empty()) {
            say("No " + what + " given: type it, or pipe it in on standard input");
            return std::nullopt;
        }
        if (line->size() > MaxSecretLength
            || std::any_of(line->begin(), line->end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
            say("That is no " + what + ": it has blanks or control characters, or is too long");
            return std::nullopt;
        }
        return line;
    }

    // Only reached for Bing and Baidu; the prompt names an API key for Bing and a token otherwise.
    int setKey()
    {
        const std::string what = m_engine == Engine::Bing ? "API key" : "token";
        const auto key = askSecret(title() + " " + what + ": ", what);
        if (!key)
            return ExitRefused;
        return keep(*key);
    }

    // Writes the secret to the desktop secret store and names where it went; on a store error
    // nothing is kept and the run is refused.
    int keep(const std::string& secret)
    {
        const auto r = storeCall([&](auto done) { m_store->write(QString::fromStdString(secret), done); });
        if (!r.ok)
            return fail(r.error.toStdString() + ": nothing was kept; the program keeps " + title()
                        + "'s secret only in the desktop's secret store");
        say("Kept in " + m_store->where().toStdString());
        return ExitDone;
    }

    // Yandex sign-in: asks for the app's client secret, prints the consent page address, then asks
    // for the code shown there and exchanges it with a client built just for this step. The
    // returned sign-in is stored as text through keep.
    int signIn(const std::string& clientId)
    {
        const auto secret = askSecret("Client secret of the Yandex OAuth app: ", "client secret");
        if (!secret)
            return ExitRefused;
        const YandexClient app{clientId, *secret};
        say("open this address in your browser, allow access, and type the code Yandex shows:");
        print(yandexConsentAddress(m_context.yandex, app));
        // Flushes the output stream so the consent address is visible before the prompt for the
        // code waits for input.
        std::fflush(m_context.out);
        const auto code = askSecret("Code: ", "code");
        if (!code)
            return ExitRefused;
        net::YandexClient client(m_context.yandex, m_http, m_context.now);
        Verdict verdict;
        std::optional<YandexSignIn> signIn;
        wait([&](auto done) {
            client.exchangeCode(app, *code, [&, done](const Verdict& v, const std::optional<YandexSignIn>& s) {
                verdict = v;
                signIn = s;
                done();
            });
        });
        // An absent sign-in means the exchange failed; the verdict then carries the reason and the
        // exit status.
        if (!signIn)
            return failed(verdict);
        return keep(yandexSignInText(*signIn));
    }

    // Removes whatever is kept for this engine; the message names a sign-in, an API key or a token
    // by engine, and only Yandex adds a note on revoking the app's access.
    int signOut()
    {
        const auto r = storeCall([&](auto done) { m_store->remove(done); });
        if (!r.ok)
            return fail(r.error.toStdString());
        say(title() + "'s " + (m_engine == Engine::Yandex ? "sign-in" : m_engine == Engine::Bing ? "API key" : "token")
            + " is deleted from " + m_store->where().toStdString()
            + (m_engine == Engine::Yandex ? "; to end the app's access too, remove it under Data access at "
                                            "https://id.yandex.com/"
                                          : ""));
        return ExitDone;
    }

    // The kept key or sign-in; nullopt (said why) when there is none.
    std::optional<std::string> secret()
    {
        // A failed read is reported as is; an empty value is treated as nothing kept and tells the
        // user which command to run first.
        const auto r = storeCall([&](auto done) { m_store->read(done); });
        if (!r.ok) {
            say(r.error.toStdString());
            return std::nullopt;
        }
        if (r.value.isEmpty()) {
            say(m_engine == Engine::Yandex ? "Not signed in: run orlavo-cli yandex signin CLIENT-ID first"
                                           : "No " + title() + " key is kept: run orlavo-cli " + std::string(engineKey(m_engine))
                                                 + " setkey first");
            return std::nullopt;
        }
        return r.value.toStdString();
    }

    // The project's site address and the engine's name for the site.
    bool readProject(const std::string& file)
    {
        // The file must exist as a regular file before it is parsed; ec keeps filesystem errors
        // from throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            return fail("No project file " + indexnow::shownAddress(file)) && false;
        try {
            IniFile ini(file);
            // Three project keys are read: the site address from [User Info] URL, the engine's own
            // site name from its section, and the IndexNow sitemap used when submit names no
            // pages.
            m_siteAddress = ini.readString("User Info", "URL", "");
            m_siteName = readProjectChoice(ini, m_engine);
            m_sitemap = ini.readString("IndexNow", "Sitemap", "");
        } catch (const FileError& e) {
            return fail(e.what()) && false;
        }
        const indexnow::UrlCheck site = indexnow::checkUrl(m_siteAddress);
        if (!site.url)
            return fail("The project's site address is not usable (" + site.problem + "): set URL in the [User Info] "
                        "section of " + file) && false;
        // The site address is reduced to indexnow::origin of the parsed URL plus a trailing slash,
        // so every later database key and fallback uses that one form.
        m_siteAddress = indexnow::origin(*site.url) + "/";
        // When the project names no site for the engine, it is derived from the site address in
        // the engine's own format; if that derivation gives nothing, the site address itself is
        // used.
        if (m_siteName.empty()) {
            const auto derived = m_engine == Engine::Bing ? bingSiteUrl(m_siteAddress)
                : m_engine == Engine::Yandex             ? yandexHostId(m_siteAddress)
                                                         : baiduSite(m_siteAddress);
            m_siteName = derived.value_or(m_siteAddress);
        }
        // Every subcommand that reads the project also needs the database, because quotas and sent
        // pages are counted there; without it nothing goes on.
        if (!m_context.database)
            return fail("The database cannot be opened: nothing is sent, so that the quota stays counted") && false;
        return true;
    }

    // Ready to call: the project read, the key or sign-in at hand.
    bool prepare(const std::string& file)
    {
        if (!readProject(file))
            return false;
        const auto kept = secret();
        if (!kept)
            return false;
        switch (m_engine) {
        case Engine::Bing:
            m_client = std::make_unique<net::BingClient>(m_context.bing, m_http, *kept, m_siteName, m_context.now);
            return true;
        case Engine::Baidu: {
            bool plainHttp = false;
            try {
                // Baidu's leave to send its token over plain http is read from the database; if
                // that read fails the error is said and the client is built with https only.
                plainHttp = plainHttpAllowed(*m_context.database, m_engine, m_siteAddress);
            } catch (const FileError& e) {
                say(e.what());
            }
            m_client = std::make_unique<net::BaiduClient>(m_context.baidu, m_http, *kept, m_siteName, m_context.now,
                                                          plainHttp);
            return true;
        }
        case Engine::Yandex:
            break;
        }
        // For Yandex the kept text holds the OAuth client and refresh token; text that cannot be
        // parsed asks the user to sign in again.
        const auto signIn = parseYandexSignIn(*kept);
        if (!signIn)
            return fail("The Yandex sign-in kept in " + m_store->where().toStdString()
                        + " cannot be read: run orlavo-cli yandex signin again")
                && false;
        auto client = std::make_unique<net::YandexClient>(m_context.yandex, m_http, m_context.now);
        Verdict v;
        // Starting the client contacts Yandex with the sign-in; only a Done outcome lets the
        // command go on.
        wait([&](auto done) {
            client->start(*signIn, [&, done](const Verdict& r) {
                v = r;
                done();
            });
        });
        if (v.outcome != Outcome::Done)
            return failed(v) && false;
        // When the start hands back a new refresh token, the kept sign-in is rewritten with it so
        // the next run can still sign in; a failed write here is only said and does not stop this
        // run.
        if (!client->renewedRefreshToken().empty())
            keep(yandexSignInText({signIn->client, client->renewedRefreshToken()}));
        // The host id from the project, or derived in readProject, is what later hosts, quota and
        // task calls refer to.
        client->setHost(m_siteName);
        m_client = std::move(client);
        return true;
    }

    // The user's leave for the token over plain http, asked for only where
    // https cannot be reached.
    int plainHttp(const std::string& file, const std::string& choice)
    {
        if (!readProject(file))
            return ExitRefused;
        try {
            if (choice.empty()) {
                print(std::string("plain http\t")
                      + (plainHttpAllowed(*m_context.database, m_engine, m_siteAddress) ? "allowed" : "not allowed"));
                return ExitDone;
            }
            allowPlainHttp(*m_context.database, m_engine, m_siteAddress, m_context.now(), choice == "yes");
        } catch (const FileError& e) {
            return fail(e.what());
        }
        say(choice == "yes" ? "Where " + title() + " does not answer https, its token for " + m_siteAddress
                    + " now goes over plain http, readable by anyone on the way; undo with orlavo-cli "
                    + std::string(engineKey(m_engine)) + " plain-http FILE no"
                            : title() + "'s token for " + m_siteAddress + " goes over https only");
        return ExitDone;
    }

    // Valid only after prepare has run for Yandex, when m_client holds a YandexClient.
    net::YandexClient& yandex() { return static_cast<net::YandexClient&>(*m_client); }

    // Prints the quota. Bing gives what is left today and this month; Yandex is first checked to
    // list the site in the account, then asked for its daily quota and remainder; for Baidu no
    // request is made and the figures come from the database.
    int quota(const std::string& file)
    {
        if (!prepare(file))
            return ExitRefused;
        const Seconds now = m_context.now();
        std::optional<long long> daily, left;
        Verdict verdict;
        if (m_engine == Engine::Bing) {
            wait([&](auto done) {
                static_cast<net::BingClient&>(*m_client).quota([&, done](const Verdict& v, const std::optional<BingQuota>& q) {
                    verdict = v;
                    if (q) {
                        left = q->daily;
                        print("daily\t" + std::to_string(q->daily));
                        print("monthly\t" + std::to_string(q->monthly));
                    }
                    done();
                });
            });
        } else if (m_engine == Engine::Yandex) {
            // The account's entry for the site first: whether it is there and verified.
            wait([&](auto done) {
                // A listed host list without the site turns the verdict into Refused even though
                // the request itself went through, so the quota request is not made.
                yandex().hosts([&, done](const Verdict& v, const std::optional<std::vector<YandexHost>>& hosts) {
                    verdict = v;
                    if (hosts) {
                        const auto it = std::find_if(hosts->begin(), hosts->end(),
                                                     [&](const YandexHost& h) { return h.hostId == m_siteName; });
                        if (it == hosts->end()) {
                            verdict.outcome = Outcome::Refused;
                            verdict.message = "The site " + m_siteName + " is not in this account's Yandex Webmaster: add "
                                              "and verify it there, or set Host in the project's [Yandex] section to its "
                                              "host id";
                        } else {
                            print("host\t" + it->hostId + "\t" + (it->verified ? "verified" : "not verified"));
                        }
                    }
                    done();
                });
            });
            if (verdict.outcome != Outcome::Done)
                return failed(verdict);
            wait([&](auto done) {
                yandex().quota([&, done](const Verdict& v, const std::optional<YandexQuota>& q) {
                    verdict = v;
                    if (q) {
                        daily = q->daily;
                        left = q->remainder;
                        print("daily\t" + std::to_string(q->daily));
                        print("left\t" + std::to_string(q->remainder));
                    }
                    done();
                });
            });
        }
        if (verdict.outcome != Outcome::Done)
            return failed(verdict);
        try {
            // Only engines that reported a figure update the day's record; the record is then read
            // back for the day name, the pages taken today and, for Baidu, the last known
            // remainder.
            if (left)
                recordQuota(*m_context.database, m_engine, m_siteAddress, now, daily, left);
            const QuotaDay day = quotaToday(*m_context.database, m_engine, m_siteAddress, now);
            if (m_engine == Engine::Baidu)
                print("left\t" + (day.remaining ? std::to_string(*day.remaining) : std::string("-")));
            print("taken today\t" + std::to_string(day.used));
            // The engine's day may end at a UTC time of its own, so nextEngineDay gives the moment
            // shown.
            say(title() + "'s day " + day.day + " ends at " + indexnow::formatUtc(nextEngineDay(m_engine, now)) + " (UTC)"
                + (m_engine == Engine::Baidu && !day.remaining ? "; Baidu says what is left in its answer to a submission"
                                                               : ""));
        } catch (const FileError& e) {
            return fail(e.what());
        }
        return ExitDone;
    }

    // What the day's quota still allows, as the engine says it; nullopt when unknown.
    std::optional<long long> allowance(int& status)
    {
        status = ExitDone;
        std::optional<long long> left;
        Verdict verdict;
        if (m_engine == Engine::Bing) {
            wait([&](auto done) {
                static_cast<net::BingClient&>(*m_client).quota([&, done](const Verdict& v, const std::optional<BingQuota>& q) {
                    verdict = v;
                    if (q)
                        left = q->daily;
                    done();
                });
            });
        } else if (m_engine == Engine::Yandex) {
            wait([&](auto done) {
                yandex().quota([&, done](const Verdict& v, const std::optional<YandexQuota>& q) {
                    verdict = v;
                    if (q)
                        left = q->remainder;
                    done();
                });
            });
        }
        if (verdict.outcome != Outcome::Done) {
            status = failed(verdict);
            return std::nullopt;
        }
        // A database error here is only said; the method then returns left, which is still empty
        // for Baidu.
        if (m_engine == Engine::Baidu) {
            // Baidu tells what is left only in its answers: the last one today stands.
            try {
                return quotaToday(*m_context.database, m_engine, m_siteAddress, m_context.now()).remaining;
            } catch (const FileError& e) {
                say(e.what());
            }
        }
        if (left) {
            try {
                recordQuota(*m_context.database, m_engine, m_siteAddress, m_context.now(), std::nullopt, left);
            } catch (const FileError& e) {
                say(e.what());
            }
        }
        return left;
    }

    // Submits pages: picks addresses, plans batches against what the database knows, stops early
    // on a stored wait, checks the quota, then sends the batches and reports each reply. With
    // decideOnly it stops after planning and reports what would be sent.
    int submit(const SubmitOptions& o)
    {
        SubmitReport unasked;
        // Callers that want totals pass a report through the context; otherwise a local one
        // absorbs them.
        SubmitReport& report = m_context.report ? *m_context.report : unasked;
        // A decision-only run only needs the project and proof that a secret is kept, so no client
        // is built and m_client stays null; a real run goes through prepare.
        if (m_context.decideOnly ? !readProject(o.file) || !secret() : !prepare(o.file))
            return ExitRefused;
        PageSource source;
        source.urls = o.pages.addresses;
        if (!o.pages.list.empty() && !readAddressList(o.pages.list, source.urls))
            return fail("cannot read the address list " + indexnow::shownAddress(o.pages.list));
        const std::string sitemap = !o.pages.sitemap.empty() ? o.pages.sitemap : m_sitemap;
        // The sitemap is used only when neither addresses nor a list were given; a given but empty
        // list therefore ends in "no addresses to submit" below rather than in the sitemap or the
        // site address.
        if (source.urls.empty() && o.pages.list.empty() && !sitemap.empty()) {
            net::IndexNowService reader(*m_context.database);
            net::UrlSource loaded = loadSitemapAndWait(reader, sitemap);
            if (loaded.urls.empty())
                return fail("no addresses from the sitemap " + indexnow::shownAddress(sitemap));
            source.urls = std::move(loaded.urls);
            source.lastModified = std::move(loaded.lastModified);
        }
        // With no addresses, no list and no sitemap at all, the site's own address is the one page
        // submitted.
        if (source.urls.empty() && o.pages.list.empty() && sitemap.empty())
            source.urls.push_back(m_siteAddress);
        if (source.urls.empty())
            return fail("no addresses to submit");
        indexnow::Plan plan;
        try {
            // The plan splits the pages into batches of the client's batch size and leaves out
            // pages by the rules; an error from the database stops the run before any request.
            plan = planSubmission(*m_context.database, m_engine, m_siteAddress, std::move(source), o.rules,
                                  m_context.now(),
                                  // Deciding only counts the addresses: one request holds them all.
                                  m_client ? m_client->batchSize() : std::numeric_limits<std::size_t>::max());
        } catch (const FileError& e) {
            return fail(std::string(e.what()) + ": nothing is sent, so that the quota stays counted");
        }
        // Each left-out page is printed to the error stream; held-back pages only add to the
        // heldBack count, while the others are listed with their reasons in the report.
        for (const indexnow::LeftOut& l : plan.leftOut) {
            report.heldBack += l.heldBack ? 1 : 0;
            if (!l.heldBack)
                report.leftOut.push_back(indexnow::shownAddress(l.url) + ": " + l.reason);
            std::fprintf(m_context.err, "# left out: %s: %s\n", indexnow::shownAddress(l.url).c_str(), l.reason.c_str());
        }
        // With no batch left, a plan where every page is held back is a normal outcome, while one
        // where pages were refused by the rules is reported as refused.
        if (plan.batches.empty()) {
            const bool heldBack = plan.allHeldBack();
            print(std::string("nothing to submit: ") + (heldBack ? "every address is held back" : "every address was left out"));
            return heldBack ? ExitDone : ExitRefused;
        }
        try {
            // A wait the engine asked for earlier and the database still holds ends the run with
            // ExitTryLater; the comma operator says the message and then yields that status.
            if (const auto until = waitUntil(*m_context.database, m_engine, m_siteAddress, m_context.now()))
                return say(title() + " asked to wait until " + indexnow::formatUtc(*until)
                           + " (UTC): nothing is sent before then"),
                       ExitTryLater;
        } catch (const FileError& e) {
            return fail(e.what());
        }
        // The dry run returns here, before allowance, so it never asks the engine.
        if (m_context.decideOnly)
            return wouldSubmit(plan, report);
        int status = ExitDone;
        const std::optional<long long> left = allowance(status);
        if (status != ExitDone)
            return status;

        net::EngineSubmission run(*m_client, *m_context.database, m_siteAddress, m_context.now);
        run.setPacing(m_context.pacingMs);
        // As IndexNow's send: pages left out are told, the status says what the engine answered.
        int worst = ExitDone;
        long long taken = 0;
        std::optional<long long> remaining = left;
        // Handles each request's reply: counts the accepted addresses, prints refusals, updates
        // the remainder and keeps the worst exit status.
        QObject::connect(&run, &net::EngineSubmission::requestDone, [&](const net::EngineReply& r) {
            long long accepted = 0;
            for (const SentAddress& a : r.addresses) {
                accepted += a.accepted.value_or(false) ? 1 : 0;
                // A page-only reply prints every refusal; otherwise a refusal is printed only when
                // it has a reason and the request as a whole was Done.
                if (a.accepted && !*a.accepted && r.pageOnly)
                    std::fprintf(m_context.out, "%s\trefused\t%s\n", a.url.c_str(), a.refusal.c_str());
                else if (a.accepted && !*a.accepted && !a.refusal.empty() && r.verdict.outcome == Outcome::Done)
                    std::fprintf(m_context.out, "%s\trefused\t%s\n", a.url.c_str(), a.refusal.c_str());
            }
            taken += accepted;
            report.sent += r.addresses.size();
            report.accepted += static_cast<std::size_t>(accepted);
            // The engine's own remainder wins; otherwise the last known one is lowered by the
            // accepted count and kept from going below zero, e.g. 10 left and 4 accepted leave 6.
            if (r.remaining)
                remaining = r.remaining;
            else if (remaining)
                remaining = std::max(0LL, *remaining - accepted);
            // A page-only reply, or a Done reply that did not accept every address, raises the
            // exit status to at least ExitRefused.
            if (r.pageOnly || (accepted < static_cast<long long>(r.addresses.size()) && r.verdict.outcome == Outcome::Done))
                worst = std::max(worst, ExitRefused);
            std::fprintf(m_context.out, "%s\t%s\t%lld taken\t%s\n",
                         indexnow::counted(r.addresses.size(), "address", "addresses").c_str(),
                         r.status ? std::to_string(r.status).c_str() : "no answer", accepted,
                         r.verdict.outcome == Outcome::Done ? "accepted" : r.verdict.message.c_str());
        });
        Verdict stop;
        int notSent = 0;
        QStringList problems;
        // The finished handler is connected inside the wait start, before run.run is called, so
        // the signal is in place when the submission ends; its left argument is the count of
        // addresses not sent.
        wait([&](auto done) {
            QObject::connect(&run, &net::EngineSubmission::finished,
                             [&, done](const Verdict& v, int left, const QStringList& p) {
                                 stop = v;
                                 notSent = left;
                                 problems = p;
                                 done();
                             });
            run.run(std::move(plan.batches), left);
        });
        for (const QString& p : problems)
            say(p.toStdString());
        // A stop message means the run ended before every batch went; the user sees how many
        // addresses were not sent and, when plain http would be needed, the command that allows
        // it.
        if (!stop.message.empty()) {
            say(stop.message + " (" + indexnow::counted(static_cast<std::size_t>(notSent), "address", "addresses")
                + " not sent)");
            if (stop.needsPlainHttp)
                say("to allow it: orlavo-cli " + std::string(engineKey(m_engine)) + " plain-http " + o.file + " yes");
            worst = std::max(worst, exitStatus(stop.outcome));
        }
        // When the quota ran out during the run, today's remainder is stored as zero and the
        // unsent addresses are counted as skipped for quota.
        if (stop.quotaUsedUp) {
            report.quotaSpent = true;
            report.skippedForQuota = static_cast<std::size_t>(notSent);
            // Kept as the day's word, so that later decisions (a dry run, the
            // days in a row it ran out) need not ask the engine.
            try {
                recordQuota(*m_context.database, m_engine, m_siteAddress, m_context.now(), std::nullopt, 0);
            } catch (const FileError& e) {
                say(e.what());
            }
        }
        // The closing line gives the total taken and, when known, what is left today.
        say(std::to_string(taken) + " taken by " + title()
            + (remaining ? "; " + std::to_string(*remaining) + " left today" : std::string()));
        return worst;
    }

    // What a submission of the plan would send now, by what the database
    // knows of today's quota; nothing is asked of the engine.
    int wouldSubmit(const indexnow::Plan& plan, SubmitReport& report)
    {
        std::size_t planned = 0;
        for (const indexnow::Batch& b : plan.batches)
            planned += b.urls.size();
        std::optional<long long> left;
        try {
            left = quotaToday(*m_context.database, m_engine, m_siteAddress, m_context.now()).remaining;
        } catch (const FileError& e) {
            say(e.what());
        }
        const std::size_t past = left ? planned - std::min(planned, static_cast<std::size_t>(std::max(0LL, *left))) : 0;
        report.sent = planned - past;
        report.skippedForQuota = past;
        // The quota counts as spent only when a remainder is stored and it is zero or less.
        report.quotaSpent = left && *left <= 0;
        std::string line = "would submit " + indexnow::counted(planned - past, "address", "addresses");
        if (report.heldBack > 0)
            line += "; " + std::to_string(report.heldBack) + " held back (taken lately, or unchanged since)";
        if (past > 0)
            line += "; " + std::to_string(past) + " past today's quota (" + std::to_string(*left) + " left by "
                + title() + "'s last count)";
        else if (!left)
            line += "; today's quota is not known until " + title() + " is asked, which may send fewer";
        print(line);
        return ExitDone;
    }

    // Addresses given on the command line win; otherwise the pages the database records as sent to
    // this engine, and when there are none, the site address alone.
    std::vector<std::string> statusAddresses(std::vector<std::string> given)
    {
        if (!given.empty())
            return given;
        std::vector<std::string> sent;
        try {
            sent = sentPages(*m_context.database, m_engine, m_siteAddress);
        } catch (const FileError& e) {
            say(e.what());
        }
        if (sent.empty())
            sent.push_back(m_siteAddress);
        return sent;
    }

    // Unknown times are shown as a dash.
    static std::string shown(const std::optional<Seconds>& t) { return t ? indexnow::formatUtc(*t) : "-"; }

    // Prints one line per address. Baidu's stored answer is read from the database without a
    // secret or request; Bing is asked for each page's crawl facts; Yandex is asked for the state
    // of the re-crawl task stored when the page was sent.
    int status(const std::string& file, std::vector<std::string> given)
    {
        if (m_engine == Engine::Baidu) {
            // Baidu tells nothing of a page after its answer: what that said is kept.
            if (!readProject(file))
                return ExitRefused;
            for (const std::string& a : statusAddresses(std::move(given))) {
                std::map<std::string, std::string> facts;
                try {
                    facts = pageFacts(*m_context.database, m_engine, a);
                } catch (const FileError& e) {
                    return fail(e.what());
                }
                // count is checked first, so indexing facts never adds an entry.
                const auto fact = [&](const char* name) { return facts.count(name) ? facts[name] : std::string("-"); };
                print(a + "\t" + fact("answer") + "\t" + fact("submitted"));
            }
            return ExitDone;
        }
        if (!prepare(file))
            return ExitRefused;
        int worst = ExitDone;
        for (const std::string& a : statusAddresses(std::move(given))) {
            Verdict verdict;
            Facts facts;
            std::string line;
            if (m_engine == Engine::Bing) {
                wait([&](auto done) {
                    static_cast<net::BingClient&>(*m_client).urlInfo(a, [&, done](const Verdict& v, const std::optional<BingUrlInfo>& i) {
                        verdict = v;
                        if (i) {
                            const auto fact = [](const std::optional<Seconds>& t) {
                                return t ? indexnow::formatUtc(*t) : std::string();
                            };
                            facts = {{"http_status", std::to_string(i->httpStatus)},
                                     {"discovered", fact(i->discovered)},
                                     {"last_crawled", fact(i->lastCrawled)}};
                            line = a + "\t" + (i->httpStatus ? std::to_string(i->httpStatus) : std::string("-")) + "\t"
                                + shown(i->discovered) + "\t" + shown(i->lastCrawled);
                        }
                        done();
                    });
                });
            } else {
                // Only Yandex reaches this branch, because Baidu returned above; a page without a
                // stored task id was never sent for re-crawling and is not asked about.
                std::string taskId;
                try {
                    const auto kept = pageFacts(*m_context.database, m_engine, a);
                    if (const auto t = kept.find("recrawl_task"); t != kept.end())
                        taskId = t->second;
                } catch (const FileError& e) {
                    return fail(e.what());
                }
                if (taskId.empty()) {
                    print(a + "\tnot sent for re-crawling");
                    continue;
                }
                wait([&](auto done) {
                    yandex().task(taskId, [&, done](const Verdict& v, const std::optional<YandexTask>& t) {
                        verdict = v;
                        if (t) {
                            facts = {{"recrawl_state", t->state}};
                            line = a + "\t" + t->state + "\t" + (t->addedTime.empty() ? "-" : t->addedTime);
                        }
                        done();
                    });
                });
            }
            // A failing address prints an error line and raises the exit status; a sign-in problem
            // or a try-later outcome stops the loop, while other failures go on to the next
            // address.
            if (verdict.outcome != Outcome::Done) {
                print(a + "\terror\t" + verdict.message);
                worst = std::max(worst, exitStatus(verdict.outcome));
                if (verdict.signIn || verdict.outcome == Outcome::TryLater)
                    break;
                continue;
            }
            print(line);
            try {
                // The facts just fetched are stored for the page, so a database error here is only
                // said and the loop goes on.
                recordPageFacts(*m_context.database, m_engine, a, m_context.now(), facts);
            } catch (const FileError& e) {
                say(e.what());
            }
        }
        return worst;
    }

private:
    Engine m_engine;
    const EngineContext& m_context;
    net::HttpClient m_http;
    std::unique_ptr<net::SecretStore> m_store;
    std::unique_ptr<net::EngineClient> m_client;
    std::string m_siteAddress;
    std::string m_siteName;
    std::string m_sitemap;
};

// Argument vectors for the page options cli_pages reads.
bool parseSubmit(const std::vector<std::string>& args, SubmitOptions& o)
{
    if (args.size() < 2)
        return false;
    o.file = args[1];
    std::vector<char*> argv;
    std::vector<std::string> copy(args);
    for (std::string& a : copy)
        argv.push_back(a.data());
    const int argc = static_cast<int>(argv.size());
    for (int i = 2; i < argc; ++i) {
        const Taken taken = takePageArgument(argc, argv.data(), i, o.pages);
        if (taken == Taken::Bad)
            return false;
        if (taken == Taken::Yes)
            continue;
        const std::string_view a = argv[static_cast<std::size_t>(i)];
        if (a == "--only-changed")
            o.rules.onlyChanged = true;
        else if (a == "--insist")
            o.rules.insist = true;
        else if (a == "--include-not-ready")
            o.rules.includeNotReady = true;
        else
            return false;
    }
    // The hints are set after parsing, so every plan gets them whether or not the flags were
    // given.
    o.rules.insistHint = "give --insist to submit it anyway";
    o.rules.includeNotReadyHint = "give --include-not-ready to submit it anyway";
    return true;
}

} // namespace

// Dispatches one engine's subcommand by its name and argument count; any form that matches none
// prints the usage to the error stream and returns ExitUsage.
int runEngine(Engine engine, const std::vector<std::string>& args, const EngineContext& context)
{
    // Help is only recognized as the sole argument, and goes to the output stream with ExitDone.
    if (args.size() == 1 && isHelpOption(args[0])) {
        std::fputs(usage(engine).c_str(), context.out);
        return ExitDone;
    }
    const auto bad = [&] {
        std::fputs(usage(engine).c_str(), context.err);
        return ExitUsage;
    };
    if (args.empty())
        return bad();
    const std::string& command = args[0];
    // The Command, and with it the engine's secret store, is made before the subcommand is
    // matched.
    Command run(engine, context);
    if (command == "setkey" && engine != Engine::Yandex && args.size() == 1)
        return run.setKey();
    if (command == "signin" && engine == Engine::Yandex && args.size() == 2)
        return run.signIn(args[1]);
    if (command == "signout" && args.size() == 1)
        return run.signOut();
    if (command == "quota" && args.size() == 2)
        return run.quota(args[1]);
    // status takes FILE and then addresses only; anything after FILE beginning with "--" is a
    // usage error.
    if (command == "status" && args.size() >= 2) {
        for (std::size_t i = 2; i < args.size(); ++i)
            if (args[i].starts_with("--"))
                return bad();
        return run.status(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    // plain-http exists only for Baidu; a third argument must be "yes" or "no", and without one
    // the current setting is printed.
    if (command == "plain-http" && engine == Engine::Baidu && (args.size() == 2 || args.size() == 3)) {
        if (args.size() == 3 && args[2] != "yes" && args[2] != "no")
            return bad();
        return run.plainHttp(args[1], args.size() == 3 ? args[2] : std::string());
    }
    if (command == "submit") {
        SubmitOptions o;
        if (!parseSubmit(args, o))
            return bad();
        // The engine's title is put into the rules so that messages about recently taken pages
        // name the engine.
        o.rules.takenBy = engineTitle(engine);
        return run.submit(o);
    }
    return bad();
}

} // namespace orlavo::cli
