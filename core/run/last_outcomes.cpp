/*
 * Finds, for each engine number, the newest history line that is not a waiting one, all inside one
 * database read. One statement is compiled once, then bound, stepped and reset for each engine in
 * turn.
 */
#include "core/run/last_outcomes.h"

#include "core/run/history_store.h"
#include "core/store/database.h"

#include <SQLiteCpp/Statement.h>

namespace orlavo {

ByEngine<std::optional<HistoryEntry>> readLastOutcomes(store::Database& db)
{
    ByEngine<std::optional<HistoryEntry>> last;
    db.read([&] {
        // The condition is the partial index's own, so the index serves it.
        SQLite::Statement query(db.sql(), std::string("SELECT ") + historyColumns
                                              + " FROM run_outcomes o JOIN runs r ON r.id = o.run_id "
                                                "WHERE o.engine = ? AND o.outcome <> 'waiting' "
                                                "ORDER BY o.id DESC LIMIT 1");
        for (int n = EngineTable::first; n <= EngineTable::last; ++n) {
            query.bind(1, n);
            if (query.executeStep())
                last[n] = readEntry(query);
            // The reset lets the same statement be bound and stepped for the next engine. An
            // engine with no ended line keeps its empty optional.
            query.reset();
        }
    });
    return last;
}

} // namespace orlavo
