/*
 * Opens the store in the user's data folder with the current time in seconds. Its notice and its
 * problem, each when present, are printed as a line on standard error, and the opened store is
 * returned either way.
 */
#include "tools/cli_store.h"

#include "net/data_folder.h"

#include <chrono>
#include <cstdio>

namespace orlavo::cli {

orlavo::store::OpenedStore openStoreForCommand()
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    orlavo::store::OpenedStore opened = orlavo::store::openStore(orlavo::userDataFolder(), now.count());
    if (!opened.notice.empty())
        std::fprintf(stderr, "%s.\n", opened.notice.c_str());
    if (!opened.problem.empty())
        std::fprintf(stderr, "%s.\n", opened.problem.c_str());
    return opened;
}

} // namespace orlavo::cli
