#pragma once

// What every orlavo-cli command does alike: its help, and output that could
// not be written.

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::cli {

// The exit statuses of every command, so that a script tells them apart
// alike whatever it ran.
constexpr int ExitDone = 0;      // received, ready, done
constexpr int ExitRefused = 1;   // refused, not ready, or bad input
constexpr int ExitUsage = 2;
constexpr int ExitTryLater = 75; // nothing wrong with the input: try later

inline bool isHelpOption(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

// Output that cannot be written (a full disk, a closed pipe) is a failure,
// not a success with nothing printed.
inline bool standardOutputWritten()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("Unable to write to standard output.\n", stderr);
        return false;
    }
    return true;
}

// Commands run in-process with streams of their own: --help alone, and the
// usage written to a stream with the status it ends with.
inline bool isHelpCall(const std::vector<std::string>& args)
{
    return args.size() == 1 && isHelpOption(args[0]);
}

inline int printUsage(std::FILE* stream, const char* usage, int status)
{
    std::fputs(usage, stream);
    return status;
}

inline bool printHelp(const char* usage)
{
    std::fputs(usage, stdout);
    return standardOutputWritten();
}

// The ledgers and kept results are the program's own: the command-line tool
// finds them in the same folder as the window does.
inline void nameAsProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("orlavo2000"));
}

} // namespace orlavo::cli
