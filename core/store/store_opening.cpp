/*
 * Opens the program's database at start and carries over the records of files from earlier
 * versions. openStore tries the file database first. If that cannot be opened, or the import into
 * it fails, readOnlyStore builds an in-memory database from those files that refuses writes with
 * the problem text. A successful import gives a one-time notice with the counts, and the files are
 * then set aside; if setting them aside fails, only the notice says so.
 */
#include "core/store/store_opening.h"

#include "core/store/old_files.h"

namespace orlavo::store {

namespace {

std::string namesOf(const std::vector<OldFile>& files)
{
    std::string names;
    for (const OldFile& file : files)
        names += (names.empty() ? "" : ", ") + file.path.filename().string();
    return names;
}

// What the old files can give, held in memory, for a program that cannot keep records.
std::unique_ptr<Database> readOnlyStore(const std::filesystem::path& file, const std::vector<OldFile>& files,
                                        std::int64_t now, const std::string& problem)
{
    auto memory = std::make_unique<Database>(Database::InMemory{file});
    // Each file is imported on its own, so one file that fails still leaves the others shown.
    for (const OldFile& old : files) {
        try {
            importOldFiles(*memory, {old}, now);
        } catch (const std::exception&) {
            // Said in the problem already; the other files still show.
        }
    }
    // Writes are refused only after the imports, since the imports themselves write into the
    // memory database.
    memory->refuseWrites(problem);
    return memory;
}

} // namespace

OpenedStore openStore(const std::filesystem::path& dataFolder, std::int64_t now)
{
    OpenedStore opened;
    const std::filesystem::path file = databaseFile(dataFolder);
    const std::vector<OldFile> files = oldFilesIn(dataFolder);
    try {
        opened.database = std::make_unique<Database>(file);
    } catch (const FileError& error) {
        opened.problem = std::string(error.what()) + "; nothing new is recorded until then";
        opened.database = readOnlyStore(file, files, now, opened.problem);
        return opened;
    }
    // With no old files, the file database is used as is, with neither notice nor problem.
    if (files.empty())
        return opened;
    ImportCounts counts;
    try {
        counts = importOldFiles(*opened.database, files, now);
    } catch (const FileError& error) {
        opened.problem = "The records of " + namesOf(files) + " could not be moved into \"" + file.string()
                         + "\" (" + error.what() + "): they are shown as they are, the files are left untouched, "
                         "and nothing new is recorded until this is mended";
        // Reassigning the pointer releases the file database just opened and puts the memory one
        // in its place.
        opened.database = readOnlyStore(file, files, now, opened.problem);
        return opened;
    }
    opened.notice = "Records are now kept in \"" + file.string() + "\": moved " + std::to_string(counts.records)
                    + " records from " + namesOf(files) + " into it";
    if (counts.skipped > 0)
        opened.notice += " (" + std::to_string(counts.skipped)
            + (counts.skipped == 1 ? " damaged line skipped)" : " damaged lines skipped)");
    try {
        setAsideImported(files);
        opened.notice += "; the old files are kept with \".imported\" added to their names";
    } catch (const FileError& error) {
        // Taken already: the database knows them and will not take them twice.
        opened.notice += std::string("; ") + error.what();
    }
    return opened;
}

} // namespace orlavo::store
