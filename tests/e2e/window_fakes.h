#pragma once

#include "core/catalogue/engines.h"
#include "core/run/tick_counter.h"
#include "tests/e2e/pane_setup.h"
#include "ui/widgets/address_opener.h"
#include "ui/widgets/dialogs.h"
#include "net/google_secret_store.h"
#include "ui/main_window/main_window_deps.h"
#include "ui/workspace/tools_windows_in_process.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace orlavo::test {

// Time that moves only when a test moves it.
class ManualTicks : public orlavo::TickCounter
{
public:
    explicit ManualTicks(std::uint64_t start = 5000) : ms(start) {}
    std::uint64_t now() const override { return ms; }
    std::uint64_t ms;
};

// Dialogs that choose no file, discard changes and keep each error shown.
class NoDialogs : public orlavo::ui::Dialogs
{
public:
    QString chooseFile(QWidget*, const orlavo::ui::FileDialogRequest&) override { return {}; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    orlavo::ui::SaveChangesAnswer askSaveChanges(QWidget*) override
    {
        return orlavo::ui::SaveChangesAnswer::Discard;
    }
    // Submit with an empty site address goes ahead, as it did before it asked.
    bool askYesNo(QWidget*, const QString& text) override
    {
        questions << text;
        return true;
    }
    void showNotice(QWidget*, const QString& text) override { notices << text; }
    QStringList errors;
    QStringList questions;
    QStringList notices;
};

// A desktop that opens nothing.
class NoOpener : public orlavo::ui::AddressOpener
{
public:
    void open(const QString&, Failed) override {}
};

// A main window's dependencies with its engines at `hosts` and the pane from
// the built plug-in; the workspace keeps a Search Console sign-in in memory,
// never in the desktop's secret store.
inline orlavo::ui::MainWindowDeps builtWindowDeps(orlavo::ui::Dialogs& dialogs,
                                                  orlavo::ui::AddressOpener& opener,
                                                  orlavo::TickCounter& ticks,
                                                  orlavo::HostTable hosts)
{
    return {.dialogs = dialogs,
            .opener = opener,
            .ticks = ticks,
            .hosts = std::move(hosts),
            .browserPane = builtPaneSetup(),
            .tools = &orlavo::ui::inProcessToolsWindows(),
            .makeSecretStore = orlavo::net::makeMemoryStore,
            .googleSignInFileNote = QString()};
}

} // namespace orlavo::test
