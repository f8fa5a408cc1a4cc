// Submitting 10,000 addresses to each of the Bing, Yandex and Baidu
// stand-ins through orlavo-cli's own commands, with the pace turned off (the
// test seam; the program's own pace is one request a second): requests made
// (batches as each engine documents them), wall time, and the process's
// peak memory. The stand-ins run in the same process, so their share (every
// request kept) is in the figures too.
#include "core/store/database.h"
#include "tests/engines/engines_stand_in.h"
#include "tests/engines/typed_lines.h"
#include "tests/google/fake_secret_store.h"
#include "tools/cli_engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int Addresses = 10000;

// "VmHWM" (peak resident set) of this process, in KiB.
long peakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orlavo;
    using engines::Engine;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string project = dir.filePath("p.orl").toStdString();
    const std::string list = dir.filePath("pages.txt").toStdString();
    std::ofstream(project) << "[User Info]\nURL=https://example.com/\n";
    {
        std::ofstream out(list);
        for (int i = 0; i < Addresses; ++i)
            out << "https://example.com/articles/" << i << "\n";
    }
    test::EnginesStandIn standIn;
    standIn.newDay(Addresses, Addresses, Addresses);
    store::Database db(std::filesystem::path(dir.filePath("orlavo.db").toStdString()));
    std::map<Engine, test::FakeSecretStore> stores;
    stores[Engine::Bing].secret = test::EnginesStandIn::BingKey;
    stores[Engine::Baidu].secret = test::EnginesStandIn::BaiduToken;

    std::FILE* sink = std::fopen("/dev/null", "w");
    cli::EngineContext context;
    context.bing = standIn.bing();
    context.yandex = standIn.yandex();
    context.baidu = standIn.baidu();
    context.makeStore = [&](Engine e) -> std::unique_ptr<net::SecretStore> {
        return std::make_unique<test::StoreHandle>(stores[e]);
    };
    context.database = &db;
    context.now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
    context.ask = test::typedLines({test::EnginesStandIn::YandexSecret, test::EnginesStandIn::YandexCode});
    context.pacingMs = 0;
    context.out = sink;
    context.err = sink;
    cli::runEngine(Engine::Yandex, {"signin", test::EnginesStandIn::YandexClientId}, context);

    std::printf("%-8s %10s %10s %10s %12s %14s\n", "engine", "addresses", "taken", "requests", "wall (s)", "peak RSS (MiB)");
    const struct
    {
        Engine engine;
        const char* name;
        const char* post;
    } runs[] = {{Engine::Bing, "bing", "/bing/json/SubmitUrlBatch"},
                {Engine::Yandex, "yandex", "/yandex/v4/user/42/hosts/https%3Aexample.com%3A443/recrawl/queue"},
                {Engine::Baidu, "baidu", "/baidu/urls"}};
    for (const auto& r : runs) {
        QElapsedTimer timer;
        timer.start();
        const int status = cli::runEngine(r.engine, {"submit", project, "--list", list}, context);
        const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
        std::printf("%-8s %10d %10zu %10zu %12.2f %14.1f%s\n", r.name, Addresses, standIn.addressesTaken(r.name),
                    standIn.callsTo(r.post).size(), seconds, static_cast<double>(peakKiB()) / 1024.0,
                    status == 0 ? "" : "  (exit status not 0)");
    }
    std::fclose(sink);
    return 0;
}
