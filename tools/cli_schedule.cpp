// orlavo-cli schedule: the window's "Announce automatically" from the command line.

#include "tools/cli_schedule.h"

#include "core/announce/run_records.h"
#include "core/files/file_error.h"
#include "core/store/database.h"
#include "tools/cli_output.h"
#include "tools/cli_store.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>

namespace orlavo::cli {

namespace {

// Printed to context.out with ExitDone for help, and to context.err with ExitUsage when the
// arguments do not fit.
constexpr const char* Usage =
    "Usage: orlavo-cli schedule FILE [daily HH:MM|hourly|off|show]\n"
    "\n"
    "Announces project FILE automatically (orlavo-cli announce --unattended)\n"
    "through a systemd user timer, also after a run missed while the computer\n"
    "was off:\n"
    "  daily HH:MM   every day at this time (24-hour clock)\n"
    "  hourly        at the start of every hour\n"
    "  off           stop, and remove the timer and its service\n"
    "  show          the schedule, the next and last run and the last\n"
    "                announcement's summary (the default)\n"
    "\n"
    "The units are ~/.config/systemd/user/orlavo2000-announce-ID.timer and\n"
    ".service; their log: journalctl --user -u orlavo2000-announce-ID.service.\n"
    "Where systemd's user manager is not running, the crontab line to add by\n"
    "hand is printed instead.\n"
    "\n"
    "Exit status: 0 done, 1 not done (the reason is printed), 2 usage.\n";

// Prints the schedule and, when one is set, its unit files, next and last run times and the
// journal command, then the newest recorded announcement. A database that cannot be read is
// reported on standard error and the output says none. Both paths return ExitDone.
int show(const AnnounceScheduler& scheduler, const std::string& project, store::Database& db, std::FILE* out)
{
    const announce::Schedule schedule = scheduler.current(project);
    std::fprintf(out, "schedule: %s\n", announce::scheduleWords(schedule).c_str());
    if (schedule.kind != announce::Schedule::Kind::Off) {
        const TimerTimes times = scheduler.times(project);
        std::fprintf(out, "units: %s, %s\n", scheduler.timerFile(project).c_str(), scheduler.serviceFile(project).c_str());
        std::fprintf(out, "next run: %s\n", times.next.empty() ? "-" : times.next.c_str());
        std::fprintf(out, "last run: %s\n", times.last.empty() ? "-" : times.last.c_str());
        // filename() gives the bare unit name that journalctl -u expects, not the full path.
        std::fprintf(out, "log: journalctl --user -u %s\n", scheduler.serviceFile(project).filename().c_str());
    }
    std::vector<announce::AnnounceRun> runs;
    try {
        runs = announce::lastRuns(db, project, 1);
    } catch (const FileError& e) {
        std::fprintf(stderr, "orlavo-cli: %s\n", e.what());
    }
    if (runs.empty()) {
        std::fprintf(out, "last announcement: none\n");
        return ExitDone;
    }
    const announce::AnnounceRun& r = runs.front();
    std::fprintf(out, "last announcement: %s\n", announce::runHeading(r).c_str());
    std::string summary = r.summary;
    // Prints each line of the summary indented by two spaces. When no newline remains, find gives
    // npos, min clamps it to the size, and at moves past the end, ending the loop. "a\nb" prints "
    // a" and "  b"; a trailing newline leaves no empty line.
    for (std::size_t at = 0; at < summary.size();) {
        const std::size_t end = std::min(summary.find('\n', at), summary.size());
        std::fprintf(out, "  %s\n", summary.substr(at, end - at).c_str());
        at = end + 1;
    }
    for (const std::string& line : r.needsUser)
        std::fprintf(out, "needs you: %s\n", line.c_str());
    return ExitDone;
}

} // namespace

int runSchedule(const std::vector<std::string>& args, const ScheduleContext& context)
{
    if (isHelpCall(args))
        return printUsage(context.out, Usage, ExitDone);
    const auto usage = [&] { return printUsage(context.err, Usage, ExitUsage); };
    // FILE is always args[0]; an option in its place, no arguments, or more than three is usage.
    if (args.empty() || args.size() > 3 || args[0].starts_with("--"))
        return usage();
    const std::string action = args.size() >= 2 ? args[1] : "show";
    std::optional<announce::Schedule> schedule;
    if (action != "show") {
        // The third argument is passed only when present, and parseSchedule decides whether the
        // action and its time fit together. "show" followed by anything is usage.
        schedule = announce::parseSchedule(action, args.size() == 3 ? std::string_view(args[2]) : std::string_view());
        if (!schedule)
            return usage();
    } else if (args.size() == 3) {
        return usage();
    }
    std::error_code ec;
    // Made absolute and normalized, so the path handed to the scheduler does not depend on the
    // working directory or on ".." parts. On failure ec is set and absolute gives an empty path.
    const std::string project = std::filesystem::absolute(args[0], ec).lexically_normal().string();
    const AnnounceScheduler scheduler(context.system);
    if (!schedule) {
        // opened holds a store only when the context gives no database, and it stays alive through
        // show, which reads from it.
        store::OpenedStore opened;
        if (!context.database)
            opened = openStoreForCommand();
        return show(scheduler, project, context.database ? *context.database : *opened.database, context.out);
    }
    // Off works for a project file moved or deleted too: its schedule goes.
    if (schedule->kind != announce::Schedule::Kind::Off && !std::filesystem::is_regular_file(project, ec)) {
        std::fprintf(context.err, "orlavo-cli: no project file %s: save the project first\n", project.c_str());
        return ExitRefused;
    }
    // On success the message goes to out; on failure it goes to err with the program prefix. Any
    // crontab line the scheduler returns is printed to out in either case.
    const ScheduleOutcome outcome = scheduler.set(project, *schedule);
    std::fprintf(outcome.ok ? context.out : context.err, "%s%s\n", outcome.ok ? "" : "orlavo-cli: ",
                 outcome.message.c_str());
    if (!outcome.crontabLine.empty())
        std::fprintf(context.out, "%s\n", outcome.crontabLine.c_str());
    return outcome.ok ? ExitDone : ExitRefused;
}

// A QCoreApplication must exist before runSchedule. argv[0] and "schedule" are dropped so args
// starts at FILE, and the default context means the user's database, stdout and stderr.
int scheduleMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameAsProgram();
    return runSchedule(std::vector<std::string>(argv + 2, argv + argc), ScheduleContext{});
}

} // namespace orlavo::cli
