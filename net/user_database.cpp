/*
 * Resolves the database file's path inside the user's data folder.
 */
#include "net/user_database.h"

#include "core/store/database.h"
#include "net/data_folder.h"

namespace orlavo::net {

std::filesystem::path userDatabasePath()
{
    return store::databaseFile(userDataFolder());
}

} // namespace orlavo::net
