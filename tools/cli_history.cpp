/*
 * Implements "orlavo-cli history": it reads the options after the command word, opens the
 * program's store and prints either the list of kept runs or one run's engines. historyMain
 * answers help, turns the arguments into Options, then opens the store inside a try, so any
 * exception becomes a one-line message and exit 1. listRuns and printRun each build their whole
 * output in one string, write it in one go, and end with exit 0 only if standard output took it.
 * Each prints TAB-separated lines with control characters blanked, or CSV records instead.
 */
#include "tools/cli_history.h"

#include "core/files/csv.h"
#include "core/google/shown_text.h"
#include "core/run/recorded_run.h"
#include "core/run/report_export.h"
#include "tools/cli_output.h"
#include "tools/cli_store.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::cli {

namespace {

// A field of a tab-separated line: control characters (tabs, line breaks) blanked, nothing cut.
std::string oneLine(std::string_view text)
{
    return google::shownText(text, text.size());
}

constexpr const char* Usage =
    "Usage: orlavo-cli history [--project FILE] [--run ID] [--csv]\n"
    "\n"
    "Lists the runs kept in the database, newest first, one line each: run,\n"
    "TAB, project file, TAB, engines, answered, failed, not reached (TAB\n"
    "between each). With --run, prints that run's engines instead: number,\n"
    "TAB, engine, TAB, outcome, TAB, seconds, TAB, final address.\n"
    "\n"
    "  --project FILE  only the runs of this project file (as the window\n"
    "                  names it: its full path)\n"
    "  --run ID        one run, by the id the list shows\n"
    "  --csv           CSV (RFC 4180) with a header row instead; one run's\n"
    "                  CSV is the Run Report's export\n";

struct Options
{
    std::optional<std::string> project;
    std::optional<std::string> run;
    bool csv = false;
};

// Starts at argv[2], past the program and "history". Each option may appear once: a repeat, an
// unknown word, or --project or --run with no value after it gives nullopt, which historyMain
// turns into the usage and exit 2; "history --csv --csv" fails on the second --csv.
std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--csv" && !options.csv)
            options.csv = true;
        else if (arg == "--project" && i + 1 < argc && !options.project)
            options.project = argv[++i];
        else if (arg == "--run" && i + 1 < argc && !options.run)
            options.run = argv[++i];
        else
            return std::nullopt;
    }
    return options;
}

// Builds the run list into one string, filtering by project and printing CSV or TAB-separated
// lines.
int listRuns(orlavo::store::Database& db, const Options& options)
{
    std::string out;
    if (options.csv) {
        const std::vector<std::string_view> header{"Run", "Project file", "Engines", "Answered", "Failed",
                                                   "Not reached"};
        appendSpreadsheetRecord(out, header);
    }
    for (const RunSummary& run : orlavo::listRuns(db)) {
        // The filter is exact string equality with the kept project file, so the file must be
        // given as the list writes it.
        if (options.project && run.projectFile != *options.project)
            continue;
        const std::vector<std::string> fields{run.id,
                                              run.projectFile,
                                              std::to_string(run.counts.engines),
                                              std::to_string(run.counts.answered),
                                              std::to_string(run.counts.failed),
                                              std::to_string(run.counts.notReached)};
        if (options.csv) {
            appendSpreadsheetRecord(out, fields);
            continue;
        }
        // The first field gets no TAB before it, so a line of six fields has five TABs.
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? "\t" : "") + oneLine(fields[i]);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return standardOutputWritten() ? ExitDone : ExitRefused;
}

// Prints one run's engines, finding the run's project in the list when --project was not given.
int printRun(orlavo::store::Database& db, const Options& options)
{
    // The project of the run, when not given: the first run of that id.
    std::string project = options.project.value_or("");
    if (!options.project) {
        // The loop does not stop at a match, so if runs of several projects share the id, the
        // project taken is that of the last one listed.
        for (const RunSummary& run : orlavo::listRuns(db)) {
            if (run.id == *options.run)
                project = run.projectFile;
        }
    }
    const std::optional<RecordedRun> run = readRun(db, project, *options.run);
    // An id that reads no run gives a message on stderr and exit 1, with nothing on stdout.
    if (!run) {
        std::fprintf(stderr, "No run \"%s\" in the history.\n", options.run->c_str());
        return ExitRefused;
    }
    std::string out;
    if (options.csv) {
        // The CSV carries the project file, the site address and a start time derived from the
        // run's id beside its rows.
        out = reportCsv(run->rows, {run->projectFile, run->siteAddress, runStartText(run->id)});
    } else {
        for (const ReportRow& row : run->rows) {
            out += std::to_string(row.engine.engineNumber) + '\t' + oneLine(row.engine.name) + '\t'
                   + oneLine(rowOutcomeText(row)) + '\t' + rowSecondsText(row) + '\t'
                   + oneLine(row.engine.finalAddress) + '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return standardOutputWritten() ? ExitDone : ExitRefused;
}

} // namespace

int historyMain(int argc, char** argv)
{
    // Help counts only as the sole argument; "history --help --csv" goes to parse, which rejects
    // it with exit 2.
    if (argc == 3 && isHelpOption(argv[2]))
        return printHelp(Usage) ? ExitDone : ExitRefused;
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    try {
        orlavo::store::OpenedStore opened = openStoreForCommand();
        // --run chooses the single-run form; --project without --run only filters the list.
        return options->run ? printRun(*opened.database, *options) : listRuns(*opened.database, *options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s.\n", error.what());
        return ExitRefused;
    }
}

} // namespace orlavo::cli
