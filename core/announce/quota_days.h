#pragma once

// How many days in a row an engine's daily quota for a site ran out, read
// from what the database keeps per site, engine and day: the sign that a
// site has more new pages than the engine takes, which only the user can
// answer (fewer pages, or a larger quota).

#include "core/engines/engine.h"
#include "core/indexnow/time_text.h"

#include <string_view>

namespace orlavo::store {
class Database;
}

namespace orlavo::announce {

using indexnow::Seconds;

// From this many days in a row on, the user is told.
constexpr int QuotaDaysToTell = 3;

// Days in a row, back from the engine's day of `now`, whose quota row says
// nothing was left (Bing, Yandex, Baidu). Throws DatabaseError.
int engineQuotaSpentDays(store::Database& db, engines::Engine engine, std::string_view siteAddress, Seconds now);

// Days in a row, back from Google's day (Pacific) of `now`, on which the
// property's inspections reached the daily quota. Throws DatabaseError.
int googleQuotaSpentDays(store::Database& db, std::string_view property, Seconds now);

} // namespace orlavo::announce
