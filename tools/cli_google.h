#pragma once

#include "core/google/endpoints.h"

#include <QUrl>

#include "core/google/api_error.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orlavo::net {
class SecretStore;
}
namespace orlavo::store {
class Database;
}

namespace orlavo::cli {

// "orlavo-cli google ...": sign in, list properties and sitemaps, submit a
// sitemap, inspect addresses. Returns the exit status: 0 done, 1 refused or
// bad input, 75 try later, 2 usage.
int googleMain(int argc, char** argv);

// What the commands reach and where they keep things; the program passes
// Google's endpoints and the desktop's secret store, tests their stand-ins.
struct GoogleContext
{
    google::Endpoints endpoints;
    // The store for the sign-in: the desktop's, or a private file the user named.
    std::function<std::unique_ptr<net::SecretStore>(const std::string& storeFile)> makeStore;
    // Counts the inspections and keeps Google's answers; null: the user's database.
    store::Database* database = nullptr;
    std::function<void(const QUrl&)> consentPageReady; // beyond printing it
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs one command (args after "google") inside a running QCoreApplication.
int runGoogle(const std::vector<std::string>& args, const GoogleContext& context);

struct InspectOutcome
{
    int status = 0; // as the command's: 0, 1, 75
    int inspected = 0;
    std::vector<google::ApiVerdict> failed; // each address Google did not inspect
    google::ApiVerdict stop;                // why the rest was not inspected
    int notInspected = 0;
    std::size_t leftToday = 0;
};

class GoogleCommand;

// The inspect command's work, for other commands that inspect: the sign-in
// kept, the project's property, and inspections within the quota, each
// printed as "google inspect" prints it.
class GoogleInspections
{
public:
    GoogleInspections(const GoogleContext& context, store::Database& database);
    ~GoogleInspections();
    // Reads the sign-in kept; false, quietly, when there is none.
    bool signedIn();
    // The project's property, once signed in; nullopt with the exit status
    // when there is none (said on the context's err).
    std::optional<std::string> property(const std::string& file, int& status);
    InspectOutcome inspect(const std::string& property, const std::vector<std::string>& addresses,
                           const std::string& language);
    std::size_t leftToday(const std::string& property);

private:
    std::unique_ptr<GoogleCommand> m_command;
};

} // namespace orlavo::cli
