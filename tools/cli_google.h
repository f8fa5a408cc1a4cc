#pragma once

#include "core/google/endpoints.h"

#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>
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

} // namespace orlavo::cli
