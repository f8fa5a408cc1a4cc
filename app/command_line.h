#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orlavo::app {

// What the program's command line asks for:
//   orlavo2000 [FILE.orl]     start, opening the project as File > Open does
//   orlavo2000 --help | -h    print the usage and exit
//   orlavo2000 --version      print the version and exit
struct CommandLine
{
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    QString projectFile;  // Run: the project to open, or empty
    QString message;      // Help, Version: the answer; Error: what is wrong, with the usage
};

// arguments: program name first, as QCoreApplication::arguments() gives them.
CommandLine parseCommandLine(const QStringList& arguments);

// Prints the answer of a Help, Version or Error line: the first two on
// standard output (status 0, or 1 when it cannot be written), an error on
// standard error (status 2).
int printAnswer(const CommandLine& line);

// Answers --help and --version on standard output before any window system is
// needed; returns the exit status then, or nothing when the program is to start.
std::optional<int> answerAtOnce(int argc, const char* const* argv);

} // namespace orlavo::app
