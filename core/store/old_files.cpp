/*
 * Moves the records of the older flat files into the database. oldFilesIn lists the files present,
 * in a fixed order. importOldFiles runs one write transaction: it passes over any file whose name
 * and byte size are already in imported_files, reads each other file line by line with an importer
 * for its kind, and then records that file in imported_files. setAsideImported renames the files
 * afterwards. Because of the imported_files rows, a file that could not be renamed is passed over
 * on a later run rather than imported twice.
 */
#include "core/store/old_files.h"

#include "core/files/file_error.h"
#include "core/google/quota_ledger.h"
#include "core/indexnow/ledger.h"
#include "core/run/history_store.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/store/line_reader.h"

#include <SQLiteCpp/Statement.h>

#include <cstdio>

namespace orlavo::store {

namespace {

// The ledgers' own bounds on a line: a request holds at most 10,000 digests.
constexpr std::size_t MaxLedgerLine = 1 << 20;
constexpr std::size_t MaxQuotaLine = 4096;
constexpr std::size_t MaxCheckLine = 1 << 20;

// Drops one trailing '\r' so a line ending in CRLF compares equal to its text, and returns a copy.
std::string withoutCr(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return std::string(line);
}

void importHistory(SQLite::Database& db, const std::filesystem::path& file, ImportCounts& counts)
{
    HistoryWriter writer(db);
    RunKeys keys;
    // The header line is neither a record nor a skipped line. It is matched against historyHeader
    // shortened by its last two characters, compared with the line after any '\r' is dropped.
    const std::string_view header = historyHeader.substr(0, historyHeader.size() - 2);
    forEachLine(file, MaxHistoryLineLength, MaxOldFileSize, "a run history", [&](std::string_view line, bool ended) {
        std::optional<HistoryEntry> entry;
        // A line without a line break is never parsed, so a last line cut short is counted as
        // skipped unless it is empty.
        if (ended)
            entry = parseHistoryLine(line);
        if (entry) {
            writer.add(*entry, keys.of(*entry));
            ++counts.records;
        } else if (!line.empty() && withoutCr(line) != header) {
            ++counts.skipped;
        }
    });
}

void importIndexNowLedger(SQLite::Database& db, const std::filesystem::path& file, ImportCounts& counts)
{
    indexnow::SendWriter sends(db);
    forEachLine(file, MaxLedgerLine, MaxOldFileSize, "an IndexNow ledger", [&](std::string_view line, bool) {
        // A line cut short fails its list digest, ended or not.
        const std::optional<indexnow::LedgerRecord> record = indexnow::parseLedgerLine(line);
        // A line that does not parse is skipped. Empty lines are not counted.
        if (!record) {
            if (!line.empty())
                ++counts.skipped;
            return;
        }
        sends.add(*record, {});
        ++counts.records;
    });
}

void importInspectionLedger(SQLite::Database& db, const std::filesystem::path& file, ImportCounts& counts)
{
    SQLite::Statement inspection(db, "INSERT INTO google_inspections (property, inspected_at) VALUES (?, ?)");
    forEachLine(file, MaxQuotaLine, MaxOldFileSize, "a Google quota ledger", [&](std::string_view line, bool ended) {
        // As in the history, a last line without a break is treated as no record.
        const auto record = ended ? google::parseQuotaLine(line) : std::nullopt;
        if (!record) {
            if (!line.empty())
                ++counts.skipped;
            return;
        }
        inspection.bind(1, record->first);
        inspection.bind(2, static_cast<std::int64_t>(record->second.time_since_epoch().count()));
        inspection.exec();
        // Reset so that the statement can be bound again for the next line.
        inspection.reset();
        ++counts.records;
    });
}

void importSiteChecks(SQLite::Database& db, const std::filesystem::path& file, ImportCounts& counts)
{
    // Every check the file kept moves in, older ones of a page included.
    site_check::CheckWriter writer(db);
    forEachLine(file, MaxCheckLine, MaxOldFileSize, "a file of kept site check results", [&](std::string_view line, bool) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            return;
        const std::optional<site_check::StoredCheck> record = site_check::parseCheckLine(line);
        // A line counts as a record only when it parses and the writer accepts it. A parsed line
        // that the writer turns down is counted as skipped.
        ++(record && writer.add(*record) ? counts.records : counts.skipped);
    });
}

// Gives -1 when the size cannot be read, and that value is then matched and stored in
// imported_files like any other size.
std::int64_t sizeOf(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

} // namespace

// The order of the names below is the order in which the files are imported.
std::vector<OldFile> oldFilesIn(const std::filesystem::path& dataFolder)
{
    const std::pair<OldFileKind, const char*> names[] = {
        {OldFileKind::RunHistory, "runs.csv"},
        {OldFileKind::IndexNowLedger, "indexnow-ledger.tsv"},
        {OldFileKind::InspectionLedger, "inspection-ledger.tsv"},
        {OldFileKind::SiteChecks, "site-check.csv"},
    };
    std::vector<OldFile> found;
    for (const auto& [kind, name] : names) {
        std::error_code ec;
        const std::filesystem::path file = dataFolder / name;
        // Anything at that name counts, so that what cannot be read is said, not passed over.
        if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found && !ec)
            found.push_back({kind, file});
    }
    return found;
}

ImportCounts importOldFiles(Database& db, const std::vector<OldFile>& files, std::int64_t now)
{
    ImportCounts counts;
    // Everything runs inside one write. A throw from any importer rolls back the records of all
    // the files and their imported_files rows together.
    db.write([&] {
        SQLite::Database& sql = db.sql();
        // A file counts as taken only when both its name and its byte size match. If runs.csv was
        // taken at 5,120 bytes and is now 6,000 bytes, it is imported again, and INSERT OR REPLACE
        // then updates its row.
        SQLite::Statement taken(sql, "SELECT 1 FROM imported_files WHERE name = ? AND bytes = ?");
        SQLite::Statement take(sql, "INSERT OR REPLACE INTO imported_files (name, bytes, imported_at) VALUES (?, ?, ?)");
        for (const OldFile& file : files) {
            const std::string name = file.path.filename().string();
            const std::int64_t bytes = sizeOf(file.path);
            taken.bind(1, name);
            taken.bind(2, bytes);
            const bool already = taken.executeStep();
            // Reset before the next file binds new values.
            taken.reset();
            if (already)
                continue;
            switch (file.kind) {
            case OldFileKind::RunHistory: importHistory(sql, file.path, counts); break;
            case OldFileKind::IndexNowLedger: importIndexNowLedger(sql, file.path, counts); break;
            case OldFileKind::InspectionLedger: importInspectionLedger(sql, file.path, counts); break;
            case OldFileKind::SiteChecks: importSiteChecks(sql, file.path, counts); break;
            }
            take.bind(1, name);
            take.bind(2, bytes);
            take.bind(3, now);
            take.exec();
            take.reset();
        }
    });
    return counts;
}

std::filesystem::path importedName(const std::filesystem::path& file)
{
    // Appends to the whole path string, so "/d/runs.csv" becomes "/d/runs.csv.imported".
    return file.string() + ".imported";
}

void setAsideImported(const std::vector<OldFile>& files)
{
    for (const OldFile& file : files) {
        // Stops at the first failure. Files already renamed stay renamed, and the imported_files
        // rows stop the rest from being moved in twice later.
        if (std::rename(file.path.c_str(), importedName(file.path).c_str()) != 0)
            throw FileError::unableToWrite(file.path, errno);
    }
}

} // namespace orlavo::store
