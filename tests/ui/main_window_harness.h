#pragma once

#include "core/run/tick_counter.h"
#include "net/google_secret_store.h"
#include "recording_opener.h"
#include "scripted_dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/workspace/tools_windows_in_process.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

class StoppedTicks : public orlavo::TickCounter
{
public:
    std::uint64_t now() const override { return 1000; }
};

// A main window built with scripted dialogs and a recording opener. The
// Search Console sign-in is kept in memory, and no noted private file is read:
// no test reaches the desktop's secret store (or its D-Bus), or a real sign-in,
// by opening a window.
struct MainWindowHarness
{
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    StoppedTicks ticks;
    std::unique_ptr<orlavo::ui::MainWindow> window = std::make_unique<orlavo::ui::MainWindow>(
        orlavo::ui::MainWindowDeps{
            .dialogs = dialogs,
            .opener = opener,
            .ticks = ticks,
            .tools = &orlavo::ui::inProcessToolsWindows(),
            .makeSecretStore = orlavo::net::makeMemoryStore,
            .googleSignInFileNote = QString()});

    template <typename W>
    W* find(const QString& name) const
    {
        W* widget = window->findChild<W*>(name);
        if (!widget)
            qFatal("no control named %s", qPrintable(name));
        return widget;
    }
    QCheckBox* checkBox(int n) const { return find<QCheckBox>(QStringLiteral("CheckBox%1").arg(n)); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(QString::fromLatin1(name)); }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    QAction* action(const char* name) const { return find<QAction>(QString::fromLatin1(name)); }
    QLabel* label(const char* name) const { return find<QLabel>(QString::fromLatin1(name)); }
    bool saveEnabled() const { return action("Save1")->isEnabled(); }
    bool selected(int n) const { return window->state().engines[n].selected; }
    // The room on either side of the main window centred on a screen 1280
    // pixels wide, a common laptop's: a Tools window that needs no more
    // opens beside it instead of over it.
    int roomBesideOnLaptopScreen() const { return (1280 - window->frameGeometry().width()) / 2 - 8; }

    // Picks item `index` (from 0) as the user does, through the drop-down.
    void pick(const char* name, int index) const
    {
        QComboBox* box = combo(name);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// A main window over a database of the test's own, with the site address
// typed, its workspace made in the process; the engines' endpoints are the
// test's stand-ins where it has them.
struct DatabaseWindowHarness
{
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    StoppedTicks ticks;
    orlavo::ui::MainWindow window;

    DatabaseWindowHarness(orlavo::store::Database& database, const QString& site,
                          orlavo::engines::EngineEndpoints engines = {})
        : window(orlavo::ui::MainWindowDeps{.dialogs = dialogs,
                                            .opener = opener,
                                            .ticks = ticks,
                                            .database = &database,
                                            .tools = &orlavo::ui::inProcessToolsWindows(),
                                            .engineEndpoints = std::move(engines),
                                            .makeSecretStore = orlavo::net::makeMemoryStore,
                                            .googleSignInFileNote = QString()})
    {
        window.findChild<QLineEdit*>(QStringLiteral("URL"))->setText(site);
        window.show();
    }
};
