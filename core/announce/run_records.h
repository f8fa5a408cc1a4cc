#pragma once

// The announcements kept in the database: when each ran, how it ended, its
// summary and what it asked of the user, so that the window shows the last
// one and a scheduled run knows what the runs before it met.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::announce {

struct AnnounceRun
{
    std::int64_t id = 0;
    std::string project; // the project file's absolute path
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt; // empty: running, or cut short
    bool dryRun = false;
    std::optional<int> status; // the exit status
    std::string summary;
    std::vector<std::string> needsUser; // what the user must see to, one line each
    bool quotaSpent = false;           // an engine's day's quota ran out
};

// Each throws DatabaseError.
std::int64_t startRun(store::Database& db, std::string_view project, std::int64_t startedAt, bool dryRun);
void endRun(store::Database& db, const AnnounceRun& run);
// The project's latest runs, newest first, at most `count`.
std::vector<AnnounceRun> lastRuns(store::Database& db, std::string_view project, int count);

// "2026-12-18T06:30:04Z, exit status 0": when the run started (UTC), whether
// it was a dry run, and how it ended.
std::string runHeading(const AnnounceRun& run);

} // namespace orlavo::announce
