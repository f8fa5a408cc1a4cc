// orlavo-cli's robots.txt command: the site check's own reader, offline, so
// it can be scripted and compared with other readers.

#include "tools/cli_robots.h"

#include "core/site_check/path_matching.h"
#include "core/site_check/robots_matcher.h"
#include "core/site_check/robots_txt.h"
#include "tools/cli_output.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace orlavo::cli {

namespace {

using namespace orlavo::site_check;

// Printed on standard output for a lone help option, and on standard error with status 2 for bad
// usage.
constexpr const char* Usage =
    "Usage: orlavo-cli robots check ROBOTS-FILE AGENT ADDRESS...\n"
    "\n"
    "Reads ROBOTS-FILE as a robots.txt and prints, for each ADDRESS (an\n"
    "absolute address or a path), one line: the address, TAB, allowed or\n"
    "disallowed for the crawler AGENT (its product token, such as Googlebot),\n"
    "TAB, the deciding line (\"line 12: Disallow: /private/\") or \"no rule\".\n"
    "Lines of the file that were passed over are told on standard error.\n"
    "\n"
    "Exit status: 0 done, 1 the file cannot be read, 2 usage.\n";

} // namespace

int robotsMain(int argc, char** argv)
{
    // argv[1] is "robots", so argv[2] is the subcommand. Help needs exactly three arguments.
    // "check" needs a file, an agent and at least one address, hence argc of at least six.
    const std::string_view command = argc >= 3 ? argv[2] : "";
    if (argc == 3 && isHelpOption(command))
        return printHelp(Usage) ? 0 : 1;
    if (argc < 6 || command != "check") {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    // One byte more than MaxRobotsBytes is asked for, so the parser is handed more than its limit
    // when the file is longer. gcount then trims the buffer to what was actually read.
    std::string text(MaxRobotsBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching end of file sets failbit together with eofbit, which is normal for a short file.
    // Only badbit, or failbit without end of file (as when the file did not open), counts as
    // unreadable.
    if (in.bad() || (!in && !in.eof())) {
        std::fprintf(stderr, "orlavo-cli: cannot read %s\n", argv[3]);
        return 1;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));

    const RobotsTxt robots = parseRobotsTxt(text);
    for (const RobotsNote& note : robots.notes)
        std::fprintf(stderr, "orlavo-cli: %s line %zu: %s\n", argv[3], note.line, note.text.c_str());
    if (robots.truncated)
        std::fprintf(stderr, "orlavo-cli: %s: only the first 512 KiB were read\n", argv[3]);

    const RobotsMatcher matcher(robots, argv[4]);
    for (int i = 5; i < argc; ++i) {
        // Each address, absolute or a path, is reduced by robotsPath before matching. The deciding
        // rule, when there is one, is shown with its line number in the file.
        const RobotsDecision d = matcher.decide(robotsPath(argv[i]));
        const std::string line = d.rule ? "line " + std::to_string(d.rule->line) + ": " + d.rule->text : "no rule";
        std::printf("%s\t%s\t%s\n", argv[i], d.allowed ? "allowed" : "disallowed", line.c_str());
    }
    // Status 1 when standard output could not be written, even though every address was decided.
    return standardOutputWritten() ? 0 : 1;
}

} // namespace orlavo::cli
