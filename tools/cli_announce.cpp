// orlavo-cli announce: the whole job in one run, for a person or a timer.

#include "tools/cli_announce.h"

#include "core/announce/quota_days.h"
#include "core/announce/run_records.h"
#include "core/announce/schedule_units.h"
#include "core/announce/selection.h"
#include "core/files/file_error.h"
#include "core/google/endpoints.h"
#include "core/indexnow/display_text.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "net/data_folder.h"
#include "net/google_secret_store.h"
#include "net/indexnow_service.h"
#include "tools/announce_engines.h"
#include "tools/cli_output.h"
#include "tools/cli_pages.h"
#include "tools/cli_store.h"
#include "tools/run_lock.h"
#include "tools/site_check_step.h"
#include "ui/widgets/desktop_notifier.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string_view>

namespace orlavo::cli {

namespace {

using namespace orlavo::site_check;
using indexnow::counted;
using indexnow::Seconds;

constexpr const char* Usage =
    "Usage: orlavo-cli announce FILE [--dry-run] [--engines LIST] [--max-age HOURS]\n"
    "                             [--unattended]\n"
    "\n"
    "Announces the site of project FILE in one run: reads its sitemap (the\n"
    "[IndexNow] section's Sitemap, else the site address); takes the pages that\n"
    "are new, changed since an engine last took them, or never checked;\n"
    "checks them as orlavo-cli site check does; sends the ready ones to every\n"
    "engine set up for the project (IndexNow with a key, Google Search Console\n"
    "once signed in, within the day's quota); keeps it all in the database and\n"
    "prints a summary.\n"
    "\n"
    "  --dry-run         decide and print; no engine is contacted (the site is)\n"
    "  --engines LIST    only these engines, comma-separated: indexnow,google,\n"
    "                    bing,yandex,baidu\n"
    "  --max-age HOURS   take a page's kept check younger than this, unless the\n"
    "                    sitemap dates the page later (default 24)\n"
    "  --unattended      as the schedule runs it: one desktop notification when\n"
    "                    something needs you\n"
    "\n"
    "Exit status: 0 done, 1 refused or bad input, 75 try later (an engine asked\n"
    "to wait, a quota is used up, pages could not be checked, or another\n"
    "announce of FILE is running), 2 usage.\n";

constexpr std::int64_t DefaultMaxAgeHours = 24;

struct Options
{
    std::string file;
    bool dryRun = false;
    bool unattended = false;
    // An empty set means every engine.
    std::set<std::string> engines; // empty: all
    std::int64_t maxAgeHours = DefaultMaxAgeHours;
};

// Parses FILE and the options. It fails on an unknown option, on a second FILE, on --engines or
// --max-age without a value, on an engine name not in known, and when no FILE is given.
bool parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& known, Options& o)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--unattended") {
            o.unattended = true;
        } else if (a == "--engines" && i + 1 < args.size()) {
            std::string_view list = args[++i];
            while (!list.empty()) {
                // Takes the text up to the next comma. "a,,b" yields an empty name, which is not a
                // known engine, so the parse fails.
                const std::string name(list.substr(0, list.find(',')));
                if (std::find(known.begin(), known.end(), name) == known.end())
                    return false;
                o.engines.insert(name);
                // The min covers the last name, which has no comma after it. Example: "google"
                // removes 6 characters, and "google,bing" removes 7 and then 4.
                list.remove_prefix(std::min(list.size(), name.size() + 1));
            }
            // An empty --engines value selects nothing and is refused.
            if (o.engines.empty())
                return false;
        } else if (a == "--max-age" && i + 1 < args.size()) {
            const std::string& hours = args[++i];
            // At most six digits, so stoll cannot overflow and 999999 × 3600 still fits. A value
            // of 0 is allowed.
            if (hours.empty() || hours.size() > 6 || hours.find_first_not_of("0123456789") != std::string::npos)
                return false;
            o.maxAgeHours = std::stoll(hours);
        } else if (!a.starts_with("--") && o.file.empty()) {
            o.file = a;
        } else {
            return false;
        }
    }
    return !o.file.empty();
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The normalised absolute path serves as the project's identity for the lock, the run record and
// the summary; if it cannot be made, the given text is used.
std::string absolutePath(const std::string& file)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    return ec ? file : path.lexically_normal().string();
}

// One announce run. run opens the store and the project, takes the lock, starts a run record,
// loads the pages, picks the due ones, checks them and hands the ready ones to each engine. end
// prints the summary, stores the run, lists what needs the user and notifies when unattended.
class Announcement
{
public:
    Announcement(const AnnounceContext& context, const Options& options)
        : m_context(context)
        , m_options(options)
        , m_project(absolutePath(options.file))
    {
    }

    int run();

private:
    void say(const std::string& line) { std::fprintf(m_context.out, "%s\n", line.c_str()); }
    void complainOf(const std::string& line) { std::fprintf(m_context.err, "orlavo-cli: %s\n", line.c_str()); }
    int end(int status);
    void tell();
    // What needs the user when an engine's daily quota ran out several days in a row.
    void tellOfQuotaDays(AnnounceEngine& engine, const AnnounceJob& job);

    // Held by reference: the context and options must outlive the Announcement.
    const AnnounceContext& m_context;
    const Options& m_options;
    const std::string m_project;
    // Set in run before any call to end, which uses it to store the run.
    store::Database* m_database = nullptr;
    announce::AnnounceRun m_run;
    std::vector<std::string> m_summary;
};

int Announcement::run()
{
    Profile profile;
    EngineTable engines;
    m_run.project = m_project;
    m_run.startedAt = nowSeconds();
    m_run.dryRun = m_options.dryRun;

    store::OpenedStore opened;
    // When the Google context already carries a database, that one is used and no store is opened.
    if (!m_context.google.database)
        opened = openStoreForCommand();
    store::Database& db = m_context.google.database ? *m_context.google.database : *opened.database;
    m_database = &db;

    // An unreadable project still gets a run record, so the failure shows in the history; no lock
    // is taken for it.
    if (const std::string problem = openProjectFile(m_project, profile, engines); !problem.empty()) {
        // A schedule outlives a project file moved or deleted: say which.
        complainOf(problem);
        m_run.needsUser.push_back("The project file " + m_project + " is gone or cannot be read (" + problem
                                  + "): save the project again, or turn its schedule off.");
        try {
            m_run.id = announce::startRun(db, m_project, m_run.startedAt, m_options.dryRun);
        } catch (const FileError& e) {
            complainOf(e.what());
        }
        return end(ExitRefused);
    }

    const std::filesystem::path lockFolder = m_context.lockFolder.empty() ? userDataFolder() : m_context.lockFolder;
    // One lock per project id, so two runs of the same project cannot overlap.
    RunLock lock(lockFolder / ("announce-" + announce::projectId(m_project) + ".lock"));
    if (lock.state() == RunLock::State::Busy) {
        complainOf("another announce of " + m_project + " is running; this one ends");
        // Returns without end: no summary, no run record and no notification.
        return ExitTryLater;
    }
    // If the lock cannot be taken at all, the run goes on without it rather than stopping.
    if (lock.state() == RunLock::State::Failed)
        complainOf(lock.problem() + "; going on without it");

    try {
        // If starting the run fails, m_run.id stays unset and end does not try to store it.
        m_run.id = announce::startRun(db, m_project, m_run.startedAt, m_options.dryRun);
    } catch (const FileError& e) {
        complainOf(std::string(e.what()) + "; this run is not kept");
    }
    say(std::string("announce ") + m_project + (m_options.dryRun ? " (dry run: no engine is contacted)" : ""));

    // The pages: the sitemap's, or the site's own address.
    net::UrlSource source;
    const std::string& sitemap = profile.indexNow.Sitemap;
    if (!sitemap.empty()) {
        net::IndexNowService loader(db);
        source = loadSitemapAndWait(loader, sitemap);
        for (const QString& f : source.readForms)
            say("# " + f.toStdString());
        if (source.urls.empty()) {
            // An empty remote sitemap means try later, since the site may answer next time; an
            // empty local file is refused.
            const bool remote = sitemap.starts_with("http://") || sitemap.starts_with("https://");
            m_run.needsUser.push_back("No pages from the sitemap " + indexnow::shownAddress(sitemap)
                                      + (remote ? ": the site did not answer as it should" : "") + ".");
            m_summary.push_back("no pages: the sitemap " + indexnow::shownAddress(sitemap) + " gave none");
            return end(remote ? ExitTryLater : ExitRefused);
        }
    } else if (!profile.URL.empty()) {
        // Without a sitemap, the only page is the site address itself.
        source.urls.push_back(profile.URL);
    } else {
        complainOf("no pages to announce: set Sitemap in the [IndexNow] section of " + m_project
                   + ", or URL on the Site Info page");
        return end(ExitRefused);
    }

    // New, changed and never-checked pages; the rest is left alone.
    const std::int64_t now = nowSeconds();
    // Example: the default of 24 hours gives 86400 seconds.
    const std::int64_t maxAge = m_options.maxAgeHours * 3600;
    std::vector<announce::Due> dues;
    try {
        // If the due states cannot be read, every page is treated as New, so all of them are
        // checked and offered.
        dues = announce::dueOfPages(db, source.urls, source.lastModified, now, maxAge);
    } catch (const FileError& e) {
        complainOf(std::string(e.what()) + "; every page is taken");
        dues.assign(source.urls.size(), announce::Due::New);
    }
    std::vector<std::string> due;
    std::vector<std::optional<Seconds>> dueDates;
    std::map<announce::Due, std::size_t> dueCount;
    for (std::size_t i = 0; i < source.urls.size(); ++i) {
        ++dueCount[dues[i]];
        // Unchanged and kept-not-ready pages drop out. dueDates stays parallel to due, and a
        // sitemap with fewer dates than addresses gives nullopt.
        if (dues[i] != announce::Due::No && dues[i] != announce::Due::KeptNotReady) {
            due.push_back(std::move(source.urls[i]));
            dueDates.push_back(i < source.lastModified.size() ? source.lastModified[i] : std::nullopt);
        }
    }
    // Cleared once its addresses have been moved into due.
    source = {};
    // The total adds back the pages that dropped out, so it equals the sitemap's count. Example: 3
    // new, 1 changed, 5 unchanged and 1 kept not ready gives "10 pages, 4 to announce".
    m_summary.push_back("pages: "
                        + counted(due.size() + dueCount[announce::Due::No] + dueCount[announce::Due::KeptNotReady],
                                  "page", "pages")
                        + ", "
                        + std::to_string(due.size()) + " to announce (" + std::to_string(dueCount[announce::Due::New])
                        + " new, " + std::to_string(dueCount[announce::Due::Changed]) + " changed, "
                        + std::to_string(dueCount[announce::Due::NeverChecked]) + " never checked), "
                        + std::to_string(dueCount[announce::Due::No]) + " unchanged"
                        + (dueCount[announce::Due::KeptNotReady] == 0
                               ? std::string()
                               : ", " + std::to_string(dueCount[announce::Due::KeptNotReady]) + " "
                                   + std::string(announce::dueText(announce::Due::KeptNotReady))));

    // Checked as the site check does; a kept result stands unless the page changed since.
    const SiteCheckRun checked = checkPagesAndWait(
        db, due,
        [&](std::size_t i, const CheckStore& store) {
            // Index i refers to due and dueDates alike; a kept check stands unless the sitemap
            // dates the page later or the check is older than maxAge.
            return announce::keptCheckStands(store, due[i], dueDates[i], now, maxAge);
        },
        now, m_context.sitePace);

    std::vector<AnnouncePage> ready;
    std::map<std::string, std::size_t> notReady;
    std::size_t unknown = 0, keptCount = 0;
    // Expects checked.pages to follow due's order, since dueDates[i] goes with page i.
    for (std::size_t i = 0; i < checked.pages.size(); ++i) {
        const CheckedPage& p = checked.pages[i];
        keptCount += p.kept ? 1 : 0;
        if (p.readiness == Readiness::Ready) {
            ready.push_back({p.address, dueDates[i]});
        } else if (p.readiness == Readiness::NotReady) {
            // Not-ready pages are grouped by their first reason; the map sorts the reasons for the
            // summary.
            ++notReady[p.reasons.empty() ? std::string("not ready") : p.reasons.front()];
            say("not ready: " + p.address + ": " + (p.reasons.empty() ? std::string("-") : p.reasons.front()));
        } else {
            ++unknown;
            say("could not check: " + p.address + (p.reasons.empty() ? std::string() : ": " + p.reasons.front()));
        }
    }
    std::size_t notReadyCount = 0;
    for (const auto& [reason, count] : notReady)
        notReadyCount += count;
    m_summary.push_back("checked: " + std::to_string(checked.pages.size()) + " (" + std::to_string(keptCount)
                        + " kept from earlier checks), ready " + std::to_string(ready.size()) + ", not ready "
                        + std::to_string(notReadyCount) + ", could not check " + std::to_string(unknown));
    for (const auto& [reason, count] : notReady)
        m_summary.push_back("  not ready (" + std::to_string(count) + "): " + reason);
    // Only when every due page went unchecked does it become something for the user; partial
    // failures just lead to try-later.
    if (!due.empty() && unknown == due.size())
        m_run.needsUser.push_back("The site did not answer: none of " + counted(due.size(), "page", "pages")
                                  + " could be checked.");

    // Every engine set up for the project, each within its own rules.
    int status = unknown > 0 ? ExitTryLater : ExitDone;
    AnnounceJob job{m_project, profile, db, std::move(ready), m_options.dryRun, m_context.out};
    // When nothing is ready, no engine is consulted, not even about whether it is set up.
    if (job.ready.empty()) {
        // Nothing for any engine: none is asked even whether it is set up.
        m_summary.push_back("engines: nothing ready to send");
        return end(status);
    }
    // A fresh set of announcers for each run, always in the same order.
    for (const std::unique_ptr<AnnounceEngine>& engine : announceEngines(m_context.google, m_context.webmasters)) {
        const std::string name = engine->name();
        if (!m_options.engines.empty() && !m_options.engines.contains(name))
            continue;
        if (const std::string why = engine->notSetUp(job); !why.empty()) {
            m_summary.push_back(name + ": passed over: " + why);
            continue;
        }
        const EngineReport r = engine->announce(job);
        m_summary.push_back(name + ": " + (m_options.dryRun ? "would send " : "sent ") + std::to_string(r.sent)
                            + (m_options.dryRun ? "" : ", accepted " + std::to_string(r.accepted)) + ", held back "
                            + std::to_string(r.heldBack) + ", skipped for quota " + std::to_string(r.skippedForQuota));
        for (const std::string& a : r.answers)
            m_summary.push_back("  " + a);
        m_run.needsUser.insert(m_run.needsUser.end(), r.needsUser.begin(), r.needsUser.end());
        // Stays true once any engine used up its quota.
        m_run.quotaSpent = m_run.quotaSpent || r.quotaSpent;
        // Only real runs look up how many days in a row the quota ran out.
        if (r.quotaSpent && !m_options.dryRun)
            tellOfQuotaDays(*engine, job);
        // Refused sticks once set, and try-later replaces done. Example: engines giving 75, then
        // 1, then 0 leave status at 1.
        if (r.status == ExitRefused || status == ExitRefused)
            status = ExitRefused;
        else if (r.status == ExitTryLater)
            status = ExitTryLater;
    }
    return end(status);
}

int Announcement::end(int status)
{
    // The summary is printed before the run is stored, so it shows even if storing fails.
    for (const std::string& line : m_summary)
        say(line);
    m_run.endedAt = nowSeconds();
    m_run.status = status;
    for (const std::string& line : m_summary)
        m_run.summary += (m_run.summary.empty() ? "" : "\n") + line;
    if (m_run.id) {
        try {
            announce::endRun(*m_database, m_run);
        } catch (const FileError& e) {
            complainOf(std::string(e.what()) + "; this run is not kept");
        }
    }
    for (const std::string& line : m_run.needsUser)
        complainOf(line);
    if (m_options.unattended && !m_run.needsUser.empty())
        tell();
    std::fflush(m_context.out);
    return status;
}

void Announcement::tellOfQuotaDays(AnnounceEngine& engine, const AnnounceJob& job)
{
    try {
        const int days = engine.quotaSpentDays(job);
        // Below QuotaDaysToTell days, nothing is added for the user.
        if (days >= announce::QuotaDaysToTell)
            m_run.needsUser.push_back(engine.name() + ": the day's quota ran out " + std::to_string(days)
                                      + " days in a row: the site has more new pages than it takes.");
    } catch (const FileError& e) {
        // A FileError only prints a complaint and adds no line for the user.
        complainOf(e.what());
    }
}

void Announcement::tell()
{
    std::string body;
    for (const std::string& line : m_run.needsUser)
        body += (body.empty() ? "" : "\n") + line;
    const std::string summary = "Orlavo 2000: announcing " + std::filesystem::path(m_project).filename().string()
        + " needs you";
    // A notify function in the context takes the place of the desktop notification.
    if (m_context.notify) {
        m_context.notify(summary, body);
        return;
    }
    ui::DbusNotifier notifier(true);
    notifier.notify(QString::fromStdString(summary), QString::fromStdString(body));
}

} // namespace

int runAnnounce(const std::vector<std::string>& args, const AnnounceContext& context)
{
    if (isHelpCall(args))
        return printUsage(context.out, Usage, ExitDone);
    std::vector<std::string> known;
    // The known names come from the same list that run uses, so --engines accepts exactly the
    // engines that can run.
    for (const std::unique_ptr<AnnounceEngine>& e : announceEngines(context.google, context.webmasters))
        known.push_back(e->name());
    Options options;
    if (!parseOptions(args, known, options))
        return printUsage(context.err, Usage, ExitUsage);
    // The temporary lives until run returns, so the references it holds to context and options
    // stay valid.
    return Announcement(context, options).run();
}

int announceMain(int argc, char** argv)
{
    // Each line out as soon as it is whole: the journal keeps what a killed run did.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt sees only the program name, so none of the announce arguments can be taken as Qt options.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    nameAsProgram();
    AnnounceContext context;
    context.google.endpoints = google::googleEndpoints();
    context.google.makeStore = [](const std::string& storeFile) {
        // An empty store file means the keychain; otherwise a private file at that path.
        return storeFile.empty() ? net::makeKeychainStore() : net::makePrivateFileStore(QString::fromStdString(storeFile));
    };
    context.webmasters.bing = engines::bingEndpoints();
    context.webmasters.yandex = engines::yandexEndpoints();
    context.webmasters.baidu = engines::baiduEndpoints();
    context.webmasters.makeStore = [](engines::Engine e) {
        return net::makeKeychainStoreFor(QString::fromLatin1(engines::secretEntry(e)));
    };
    context.webmasters.now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
    // Every question an engine's command might ask gets no answer.
    context.webmasters.ask = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    // Drops the first two arguments, the program and the word that chose this command, so the list
    // starts at FILE; argc must be at least 2.
    return runAnnounce(std::vector<std::string>(argv + 2, argv + argc), context);
}

} // namespace orlavo::cli
