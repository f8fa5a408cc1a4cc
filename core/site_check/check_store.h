#pragma once

#include "core/site_check/page_verdict.h"
#include "core/store/page_rows.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::site_check {

// The checked pages kept between runs in the database, so a re-check
// fetches only what is unknown or too old. Times are seconds since 1970 (UTC).
struct StoredCheck
{
    std::int64_t checkedAt = 0;
    std::string address;
    Readiness readiness = Readiness::Unknown;
    std::vector<std::string> reasons;
};

class CheckStore
{
public:
    // The latest check of every page in the database. Throws DatabaseError.
    static CheckStore load(store::Database& db);
    // The latest check of each of these pages only, however many others the
    // database keeps. Throws DatabaseError.
    static CheckStore load(store::Database& db, const std::vector<std::string>& addresses);
    // Adds the checks put since load to the database, in one transaction.
    // Throws DatabaseError, and then keeps them for the next try.
    void save(store::Database& db);

    // The record of an address (compared in normalised form), if any.
    const StoredCheck* find(std::string_view address) const;
    // True when the address has no record, an unknown one, or one older
    // than maxAgeSeconds at `now`.
    bool needsCheck(std::string_view address, std::int64_t now, std::int64_t maxAgeSeconds) const;
    // Why an announcement should leave the page out: the reasons of a
    // record that says not ready, else empty (no record, ready, or not
    // known). `hint` says how to include it anyway.
    std::string notReadyReason(std::string_view address, std::string_view hint) const;
    // Keeps the verdict, replacing any older record of the same page.
    void put(const PageVerdict& verdict, std::int64_t now);

    const std::vector<StoredCheck>& records() const { return records_; }

private:
    // Keeps the record unless one of the same page is newer.
    void keep(StoredCheck record);
    // Keeps the checks of a query's rows (check id, address, time, readiness,
    // reason), a check's reasons in order after it.
    void keepRows(SQLite::Statement& rows);

    std::vector<StoredCheck> records_;
    std::unordered_map<std::string, std::size_t> index_; // normalised address -> record
    std::size_t notReady_ = 0;                           // records found not ready
    std::set<std::size_t> unsaved_;                      // records put since load or save
};

// Writes checks into the database, inside a write transaction the caller
// holds; its statements are prepared once, for many checks.
class CheckWriter
{
public:
    explicit CheckWriter(SQLite::Database& db);
    // False when the address is no web address to keep the check under.
    bool add(const StoredCheck& check);

private:
    SQLite::Database& m_db;
    store::PageRows m_pages;
    SQLite::Statement m_check;
    SQLite::Statement m_reason;
};

// The readiness a word of the database (and of the file of earlier versions) stands for.
std::optional<Readiness> readinessFromText(std::string_view text);

// A line of the kept-results file of earlier versions: time checked, address,
// readiness, then one field per reason, as CSV. nullopt when it is not one.
std::optional<StoredCheck> parseCheckLine(std::string_view line);

} // namespace orlavo::site_check
