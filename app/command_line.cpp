/*
 * Turns the program's arguments into a CommandLine and prints the answers that need no window.
 * answerAtOnce parses the raw argv before any QApplication exists, and it acts only on help and
 * version. Everything else, unknown options included, is left to the caller. The caller parses
 * again once Qt has taken out its own options. printAnswer writes help and version text to
 * standard output and error text, which carries the usage, to standard error.
 */
#include "app/command_line.h"

#include <cstdio>

namespace orlavo::app {

namespace {
const QString Usage = QStringLiteral(
    "Usage: orlavo2000 [FILE.orl]\n"
    "       orlavo2000 --help | --version\n"
    "\n"
    "  FILE.orl    open this project at start, as File > Open does\n"
    "  --help, -h  print this text and exit\n"
    "  --version   print the version and exit\n");

CommandLine error(const QString& what)
{
    // The message reads, for example, "orlavo2000: unknown option "-x"" on one line, followed by
    // the whole usage; projectFile stays empty.
    return {CommandLine::Kind::Error, {}, QStringLiteral("orlavo2000: ") + what + QLatin1Char('\n') + Usage};
}
} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QStringList files;
    bool optionsEnded = false;
    // Index 0 is the program name, so parsing starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A lone "-", and every argument after "--", counts as a file name, so "-- -x.orl" names
        // the file "-x.orl".
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("-")) {
            files.append(arg);
        } else if (arg == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            // The first help, version or unknown option returns at once, so "--help --bogus" gives
            // help, while "--bogus --help" gives an error.
            return {CommandLine::Kind::Help, {}, Usage};
        } else if (arg == QStringLiteral("--version")) {
            return {CommandLine::Kind::Version, {},
                    QStringLiteral("Orlavo 2000 %1\n").arg(QStringLiteral(ORLAVO_VERSION))};
        } else {
            return error(QStringLiteral("unknown option \"%1\"").arg(arg));
        }
    }
    // File names are only counted after the loop, so "a.orl b.orl" is an error, and an empty
    // argument ("") is refused below.
    if (files.size() > 1)
        return error(QStringLiteral("one project file at a time"));
    if (!files.isEmpty() && files.constFirst().isEmpty())
        return error(QStringLiteral("the project file's name is empty"));
    // value(0) yields an empty QString when no file was named.
    return {CommandLine::Kind::Run, files.value(0), {}};
}

int printAnswer(const CommandLine& line)
{
    const bool ok = line.kind != CommandLine::Kind::Error;
    std::FILE* out = ok ? stdout : stderr;
    const QByteArray text = line.message.toLocal8Bit();
    const auto size = static_cast<std::size_t>(text.size());
    // Counts as written only when every byte went out and the flush succeeded.
    const bool written = std::fwrite(text.constData(), 1, size, out) == size && std::fflush(out) == 0;
    // An error exits with 2 whether or not its text could be written.
    if (!ok)
        return 2;
    return written ? 0 : 1;
}

std::optional<int> answerAtOnce(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = parseCommandLine(arguments);
    // An option unknown here may be one of Qt's own (-platform): the window
    // system takes those out, and the rest is parsed again after it.
    if (line.kind != CommandLine::Kind::Help && line.kind != CommandLine::Kind::Version)
        return std::nullopt;
    return printAnswer(line);
}

} // namespace orlavo::app
