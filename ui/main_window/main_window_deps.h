#pragma once

#include "core/catalogue/engines.h"
#include "core/engines/endpoints.h"
#include "core/google/endpoints.h"
#include "core/run/tick_counter.h"
#include "ui/widgets/address_opener.h"
#include "ui/main_window/browser_pane_setup.h"
#include "ui/widgets/desktop_notifier.h"
#include "ui/widgets/dialogs.h"
#include "ui/workspace/tools_windows.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

// What the main window is given from outside: the program passes the real
// services, tests pass fakes and a host table that points at a local server.
struct MainWindowDeps
{
    Dialogs& dialogs;
    AddressOpener& opener;
    orlavo::TickCounter& ticks;
    orlavo::HostTable hosts = orlavo::defaultHosts();
    BrowserPaneSetup browserPane = BrowserPaneSetup::forThisProgram();
    // Where what the program learns is kept (the run history, the ledgers,
    // the site check's results); null: only in memory while the window lives.
    orlavo::store::Database* database = nullptr;
    // Says that a run has ended while the window is not active; null: the
    // desktop's notification service.
    DesktopNotifier* notifier = nullptr;
    // Makes the site workspace; null: the program's plug-in.
    ToolsWindows* tools = nullptr;
    // Where Search Console is reached and its sign-in kept: Google and the
    // desktop's secret store, but for tests.
    orlavo::google::Endpoints googleEndpoints = orlavo::google::googleEndpoints();
    // Where Bing, Yandex and Baidu are reached: their own addresses, but for tests.
    orlavo::engines::EngineEndpoints engineEndpoints{};
    // Null: the desktop's secret store.
    std::function<std::unique_ptr<orlavo::net::SecretStore>()> makeSecretStore{};
    // Notes the private file a Search Console sign-in is kept in; unset: the
    // usual note file; empty: not kept.
    std::optional<QString> googleSignInFileNote{};
};

} // namespace orlavo::ui
