#pragma once

#include "net/site_checker.h"
#include "tools/cli_engines.h"
#include "tools/cli_google.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orlavo::cli {

// "orlavo-cli announce FILE ...": the site's new and changed pages checked
// and announced to every engine set up for the project, in one run.
int announceMain(int argc, char** argv);

// What an announcement reaches beyond the project file; the program passes
// its own, tests their stand-ins. No project file can set any of it.
struct AnnounceContext
{
    GoogleContext google; // its database, when set, is the one every step uses
    EngineContext webmasters; // Bing, Yandex and Baidu; its database is the run's
    std::optional<net::SitePace> sitePace;
    std::filesystem::path lockFolder; // empty: the user's data folder
    // Tells the desktop what needs the user; null: the session bus's
    // notification service, when there is one.
    std::function<void(const std::string& summary, const std::string& body)> notify;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs the command (args after "announce") inside a running QCoreApplication.
int runAnnounce(const std::vector<std::string>& args, const AnnounceContext& context);

} // namespace orlavo::cli
