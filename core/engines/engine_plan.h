#pragma once

#include "core/engines/engine.h"
#include "core/indexnow/page_choice.h"
#include "core/indexnow/requests.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::engines {

// Addresses to submit, each with the date its sitemap gives, if any.
struct PageSource
{
    std::vector<std::string> urls;
    std::vector<std::optional<Seconds>> lastModified; // empty, or one per address
};

// Chooses the pages as IndexNow does (address checks, repeats dropped, the
// hold-back by when this engine last took each page, the site check's
// verdicts) and leaves out addresses of another site; the rest in requests
// of at most batchSize. Reads the database; throws DatabaseError.
indexnow::Plan planSubmission(store::Database& db, Engine engine, std::string_view siteAddress, PageSource source,
                              const indexnow::ChoiceRules& rules, Seconds now, std::size_t batchSize);

} // namespace orlavo::engines
