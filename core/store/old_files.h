#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orlavo::store {

class Database;

// The files earlier versions kept their records in, in the data folder.
// (The sign-in and window-place settings stay files of their own.)
enum class OldFileKind { RunHistory, IndexNowLedger, InspectionLedger, SiteChecks };

struct OldFile
{
    OldFileKind kind;
    std::filesystem::path path;
};

// The old files present in the folder, in the order they are moved in.
std::vector<OldFile> oldFilesIn(const std::filesystem::path& dataFolder);

// Files larger than this are refused rather than read.
constexpr std::size_t MaxOldFileSize = std::size_t{1} << 30;

struct ImportCounts
{
    std::size_t records = 0;
    std::size_t skipped = 0; // lines that were no whole record: cut short, damaged, foreign
};

// Moves the records of the files into the database in one transaction: all
// of them, or, when it throws (FileError, DatabaseError), none. Lines that
// are no whole record are skipped. A file the database says it took already
// is passed over. `now` (seconds since 1970) is when pages are first seen.
ImportCounts importOldFiles(Database& db, const std::vector<OldFile>& files, std::int64_t now);

// The name a file gets once its records are in the database: NAME.imported.
std::filesystem::path importedName(const std::filesystem::path& file);
// Renames each file to its imported name. Throws FileError for the first
// that cannot be renamed.
void setAsideImported(const std::vector<OldFile>& files);

} // namespace orlavo::store
