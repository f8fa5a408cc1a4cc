#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::store {

class Database;

// What the database knows of one page: its site check, its last IndexNow
// request and Google's last inspection. Times are seconds since 1970 (UTC).
struct PageState
{
    std::string address;
    std::string readiness; // "ready", "not ready", "could not check"; empty when never checked
    std::string reasons;   // the check's reasons, "; " between them
    std::optional<std::int64_t> checkedAt;
    std::optional<std::int64_t> sentAt;
    int sendStatus = 0;     // 0: no answer came
    std::string sendAnswer; // the answer's class, e.g. "received", "too-many-requests"
    std::optional<std::int64_t> inspectedAt;
    std::string googleVerdict; // "pass", "partial", "fail", "neutral", "unknown"
    std::string coverage;
};

// Every page of the site `siteAddress` names (scheme, host and port), in
// address order. Empty when it is not an http(s) address. Throws DatabaseError.
std::vector<PageState> pageStates(Database& db, std::string_view siteAddress);

} // namespace orlavo::store
