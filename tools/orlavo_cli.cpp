// orlavo-cli: checks a project file before a run and scripts with it.

#include "core/catalogue/engines.h"
#include "core/project/project_file.h"
#include "tools/cli_announce.h"
#include "tools/cli_engines_main.h"
#include "tools/cli_google.h"
#include "tools/cli_history.h"
#include "tools/cli_indexnow.h"
#include "tools/cli_output.h"
#include "tools/cli_page_state.h"
#include "tools/cli_robots.h"
#include "tools/cli_schedule.h"
#include "tools/cli_site_check.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

// The help text. main prints it to standard output for a lone help option, and to standard error
// with exit status 2 for any command line that no branch matches.
constexpr const char* Usage =
    "Usage: orlavo-cli requests FILE\n"
    "       orlavo-cli resave IN OUT\n"
    "       orlavo-cli indexnow check|preview|send FILE ...\n"
    "       orlavo-cli site check FILE ...\n"
    "       orlavo-cli robots check ROBOTS-FILE AGENT ADDRESS...\n"
    "       orlavo-cli google signin|signout|sites|sitemaps|submit-sitemap|inspect ...\n"
    "       orlavo-cli bing|baidu setkey|signout|quota|submit|status ...\n"
    "       orlavo-cli yandex signin|signout|quota|submit|status ...\n"
    "       orlavo-cli history [--project FILE] [--run ID] [--csv]\n"
    "       orlavo-cli pages FILE [--csv|--json]\n"
    "       orlavo-cli announce FILE [--dry-run] [--engines LIST] ...\n"
    "       orlavo-cli schedule FILE [daily HH:MM|hourly|off|show]\n"
    "       orlavo-cli --help\n"
    "\n"
    "  requests FILE   print the 32 add-URL requests of project FILE, one line\n"
    "                  per engine: number, TAB, 1 or 0 (ticked), TAB, engine\n"
    "                  name, TAB, request address\n"
    "  resave IN OUT   read project IN and save it as OUT (in place when OUT\n"
    "                  exists)\n"
    "  indexnow ...    announce the site's pages by IndexNow; see\n"
    "                  orlavo-cli indexnow --help\n"
    "  site check ...  say which of the site's pages search engines may crawl\n"
    "                  and index; see orlavo-cli site --help\n"
    "  robots check    decide addresses by a robots.txt file, offline; see\n"
    "                  orlavo-cli robots --help\n"
    "  google ...      Google Search Console: sign in, sitemaps, inspections;\n"
    "                  see orlavo-cli google --help\n"
    "  bing, yandex, baidu ...  the engines' own webmaster APIs: quota, submit\n"
    "                  pages, what each knows of them; see orlavo-cli bing --help\n"
    "  history ...     the runs of the 32 engines kept in the database, or one\n"
    "                  run's engines; see orlavo-cli history --help\n"
    "  pages FILE      what is known of each page of the site: site check,\n"
    "                  last IndexNow send, last Google inspection; see\n"
    "                  orlavo-cli pages --help\n"
    "  announce FILE   the new and changed pages checked and sent to every\n"
    "                  engine set up for the project, in one run; see\n"
    "                  orlavo-cli announce --help\n"
    "  schedule FILE   announce FILE automatically, daily or hourly, through a\n"
    "                  systemd user timer; see orlavo-cli schedule --help\n";

// Opens a project as the window's Open does: a fresh profile, then the file.
void openProject(const std::string& file, orlavo::Profile& profile, orlavo::EngineTable& engines)
{
    // Every field starts from a fresh profile, so a value the file leaves out cannot come from
    // whatever the caller's objects held before.
    orlavo::startFreshProfile(profile);
    // Every engine is unticked before the file is read, so any tick printed afterwards was set by
    // readProjectFile.
    for (orlavo::SearchEngine& engine : engines)
        engine.selected = false;
    orlavo::readProjectFile(file, profile, engines);
}

int printRequests(const std::string& file)
{
    orlavo::Profile profile;
    orlavo::EngineTable engines;
    openProject(file, profile, engines);
    // The request addresses are rebuilt from the opened profile, its full name and the default
    // hosts before printing, because the loop below prints each engine's submitUrl.
    orlavo::refreshRequests(engines, profile, orlavo::makeFullName(profile), orlavo::defaultHosts());
    // The bounds are inclusive. Each engine gives one tab-separated line, such as "5", "1", the
    // name and the address for a ticked engine number 5.
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n) {
        const orlavo::SearchEngine& e = engines[n];
        std::printf("%d\t%d\t%s\t%s\n", n, e.selected ? 1 : 0, e.name.c_str(),
                    e.submitUrl.c_str());
    }
    // Each printf result is ignored, so the exit status is 1 when standardOutputWritten reports
    // that the output did not get through.
    return orlavo::cli::standardOutputWritten() ? 0 : 1;
}

// Rereads project IN and writes it out as OUT.
int resave(const std::string& in, const std::string& out)
{
    orlavo::Profile profile;
    orlavo::EngineTable engines;
    openProject(in, profile, engines);
    // Only the profile is written. The engine table filled by openProject is not passed on.
    orlavo::writeProjectFile(out, profile);
    // Failures from reading or writing reach main only as exceptions, which main turns into status
    // 1.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Wraps argv[i] for comparison without copying. Each use below checks argc first, so the index
    // always exists.
    const auto arg = [&](int i) { return std::string_view(argv[i]); };
    // The subcommands get the whole argc and argv and parse their own options. They run outside
    // the try below, so an exception one of them lets out is not turned into the one-line message.
    if (argc >= 2 && arg(1) == "indexnow")
        return orlavo::cli::indexNowMain(argc, argv);
    if (argc >= 2 && arg(1) == "site")
        return orlavo::cli::siteCheckMain(argc, argv);
    if (argc >= 2 && arg(1) == "robots")
        return orlavo::cli::robotsMain(argc, argv);
    if (argc >= 2 && arg(1) == "google")
        return orlavo::cli::googleMain(argc, argv);
    if (argc >= 2 && (arg(1) == "bing" || arg(1) == "yandex" || arg(1) == "baidu"))
        return orlavo::cli::enginesMain(argc, argv);
    if (argc >= 2 && arg(1) == "history")
        return orlavo::cli::historyMain(argc, argv);
    if (argc >= 2 && arg(1) == "schedule")
        return orlavo::cli::scheduleMain(argc, argv);
    if (argc >= 2 && arg(1) == "announce")
        return orlavo::cli::announceMain(argc, argv);
    if (argc >= 2 && arg(1) == "pages")
        return orlavo::cli::pageStateMain(argc, argv);
    // Only help, requests and resave run inside this try.
    try {
        // Help only when it is the sole argument. "orlavo-cli --help x" falls through to the usage
        // text and status 2.
        if (argc == 2 && orlavo::cli::isHelpOption(arg(1)))
            return orlavo::cli::printHelp(Usage) ? 0 : 1;
        // The argument counts are exact. For example, "requests" with two files is a usage error,
        // not a run.
        if (argc == 3 && arg(1) == "requests")
            return printRequests(argv[2]);
        if (argc == 4 && arg(1) == "resave")
            return resave(argv[2], argv[3]);
    } catch (const std::exception& e) {
        // The program's own error texts, with the full stop the window adds.
        std::fprintf(stderr, "%s.\n", e.what());
        // Status 1 for an error while running, as against 2 for a command line no branch accepted.
        return 1;
    }
    // Falls through to here from anything unmatched, including a bare "orlavo-cli".
    std::fputs(Usage, stderr);
    return 2;
}
