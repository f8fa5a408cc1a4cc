#pragma once

#include "core/engines/baidu.h"
#include "core/engines/bing.h"
#include "core/engines/yandex.h"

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

// What a submission did, for a caller that runs it as one step of a larger
// job (announce).
struct SubmitReport
{
    std::size_t sent = 0;            // addresses sent (decideOnly: that would be sent)
    std::size_t accepted = 0;        // of those, taken by the engine
    std::size_t heldBack = 0;        // by the hold-back (taken lately, unchanged)
    std::size_t skippedForQuota = 0; // past what the day's quota leaves
    bool quotaSpent = false;         // the day's quota ran out
    std::vector<std::string> leftOut; // "address: why", for what is not held back but refused
};

// What "orlavo-cli bing|yandex|baidu ..." reach and where they keep things:
// the program passes the engines' own addresses and the desktop's secret
// store, tests their stand-ins.
struct EngineContext
{
    engines::BingEndpoints bing;
    engines::YandexEndpoints yandex;
    engines::BaiduEndpoints baidu;
    std::function<std::unique_ptr<net::SecretStore>(engines::Engine)> makeStore;
    store::Database* database = nullptr;
    std::function<engines::Seconds()> now;
    // One line the user types (a key, a code); nullopt when there is none.
    std::function<std::optional<std::string>(const std::string& prompt)> ask;
    int pacingMs = 1000; // between two requests
    // submit decides and says what it would send, from the database only:
    // the engine is not contacted (announce --dry-run).
    bool decideOnly = false;
    SubmitReport* report = nullptr; // filled by submit, when given
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs one command (args after the engine's name) inside a running
// QCoreApplication. Exit status: 0 done, 1 refused or bad input, 75 try
// later, 2 usage.
int runEngine(engines::Engine engine, const std::vector<std::string>& args, const EngineContext& context);

} // namespace orlavo::cli
