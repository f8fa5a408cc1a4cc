// orlavo-cli bing|yandex|baidu: the engines' own addresses, the desktop's
// secret store and the user's database.

#include "tools/cli_engines_main.h"

#include "net/google_secret_store.h"
#include "tools/cli_engines.h"
#include "tools/cli_output.h"
#include "tools/cli_store.h"

#include <QCoreApplication>

#include <iostream>

namespace orlavo::cli {

// argv[1] is the engine's key. A key that engineByKey does not know ends the run with the usage
// status, before Qt or the database is touched.
int enginesMain(int argc, char** argv)
{
    const auto engine = engines::engineByKey(argv[1]);
    if (!engine)
        return ExitUsage;
    // Each line out as soon as it is whole, so a killed run has told what it did.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt is given only the program name (count 1), so it never sees or parses the engine's
    // arguments. qtArgc must outlive app, because QCoreApplication keeps a reference to it.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    nameAsProgram();
    const std::vector<std::string> args(argv + 2, argv + argc);
    const bool help = args.size() == 1 && isHelpOption(args[0]);
    store::OpenedStore opened;
    // Help, an empty command line (which leads to usage) and the three commands that only handle
    // the key or sign-in run without opening the user's database.
    if (!help && !args.empty() && args[0] != "setkey" && args[0] != "signin" && args[0] != "signout")
        opened = openStoreForCommand();
    EngineContext context;
    context.bing = engines::bingEndpoints();
    context.yandex = engines::yandexEndpoints();
    context.baidu = engines::baiduEndpoints();
    context.makeStore = [](engines::Engine e) { return net::makeKeychainStoreFor(QString::fromLatin1(engines::secretEntry(e))); };
    // The context gets the database only when it opened and can be written, else null.
    context.database = opened.database && opened.database->writable() ? opened.database.get() : nullptr;
    // The time is rounded down to whole seconds.
    context.now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
    context.ask = [](const std::string& prompt) -> std::optional<std::string> {
        std::fputs(prompt.c_str(), stderr);
        std::string line;
        if (!std::getline(std::cin, line))
            return std::nullopt;
        // A trailing carriage return is dropped, so a line ending in CR LF yields the same key or
        // code.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    };
    const int status = runEngine(*engine, args, context);
    // Flushed before the QCoreApplication goes out of scope and the status is returned.
    std::fflush(stdout);
    return status;
}

} // namespace orlavo::cli
