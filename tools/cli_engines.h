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
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs one command (args after the engine's name) inside a running
// QCoreApplication. Exit status: 0 done, 1 refused or bad input, 75 try
// later, 2 usage.
int runEngine(engines::Engine engine, const std::vector<std::string>& args, const EngineContext& context);

} // namespace orlavo::cli
