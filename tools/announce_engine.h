#pragma once

// What an engine does in an announcement, so that every engine joins the
// same way: it says whether the project is set up for it, then takes the
// pages found ready and reports what it sent and what came back. Engines
// are listed in announceEngines() (tools/announce_engines.cpp); a new one is
// a class of this kind and one line there.

#include "core/indexnow/time_text.h"
#include "core/project/profile.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::cli {

struct AnnouncePage
{
    std::string address;
    std::optional<indexnow::Seconds> lastModified; // the sitemap's date, if any
};

struct AnnounceJob
{
    std::string projectFile; // its absolute path
    const Profile& profile;
    store::Database& database; // the one the command opened, for every engine
    std::vector<AnnouncePage> ready; // due and found ready, in the sitemap's order
    bool dryRun = false;             // decide and say, contact no engine
    std::FILE* log = stdout;         // each request's line, as the engine's own command prints it
};

struct EngineReport
{
    std::size_t sent = 0;     // addresses sent (a dry run: that would be sent)
    std::size_t accepted = 0; // of those, taken by the engine
    std::size_t heldBack = 0; // not sent now by the engine's own rules (hold-back, unchanged)
    std::size_t skippedForQuota = 0;
    std::vector<std::string> answers;   // one line per request or stop, in words
    std::vector<std::string> needsUser; // what only the user can mend, one line each
    bool quotaSpent = false;            // the day's quota ran out
    int status = 0;                     // 0 done, 1 refused, 75 try later
};

class AnnounceEngine
{
public:
    virtual ~AnnounceEngine() = default;
    // The name --engines takes and the summary shows.
    virtual std::string name() const = 0;
    // Empty when the project is set up for the engine (a key, a sign-in),
    // else why it is passed over.
    virtual std::string notSetUp(const AnnounceJob& job) = 0;
    // Announces the ready pages within the engine's rules and quotas, records
    // what it sent in the database, and returns when done.
    virtual EngineReport announce(const AnnounceJob& job) = 0;
    // Days in a row, up to today, on which the engine's daily quota for the
    // site ran out, by what the database keeps; 0 for an engine without one.
    // Throws DatabaseError.
    virtual int quotaSpentDays(const AnnounceJob&) { return 0; }
};

} // namespace orlavo::cli
