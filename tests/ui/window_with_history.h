/*
 * Builds a main window for tests whose history lives in the database of a store opened in the
 * given data folder, with scripted dialogs, a recording opener and stopped ticks in place of the
 * real ones; historyLine makes one history entry to put into it.
 */
#pragma once

#include "core/run/history_store.h"
#include "core/run/run_history.h"
#include "core/store/store_opening.h"
#include "main_window_harness.h"
#include "ui/widgets/file_path.h"

// A main window that keeps its history in the database of the given data folder.
struct WindowWithHistory
{
    explicit WindowWithHistory(const QString& dataFolder, orlavo::ui::DesktopNotifier* notifier = nullptr)
        : store(orlavo::store::openStore(orlavo::ui::toPath(dataFolder), 0))
        , window({.dialogs = dialogs,
                  .opener = opener,
                  .ticks = ticks,
                  .database = store.database.get(),
                  .notifier = notifier,
                  .tools = &orlavo::ui::inProcessToolsWindows(),
                  .makeSecretStore = orlavo::net::makeMemoryStore,
                  .googleSignInFileNote = QString()})
    {
    }

    orlavo::store::OpenedStore store;
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    StoppedTicks ticks;
    // Declared last: members are built in declaration order, so the store's database and the
    // dialogs, opener and ticks that the window takes exist before it is built.
    orlavo::ui::MainWindow window;
};

// One engine's line of a run, as the history keeps it.
inline orlavo::HistoryEntry historyLine(const std::string& run, orlavo::RunKind kind, int engine,
                                        orlavo::Outcome outcome, const std::string& project)
{
    orlavo::HistoryEntry e;
    e.runId = run;
    e.kind = kind;
    e.time = "2026-12-16T10:42:17+01:00";
    e.projectFile = project;
    e.engineNumber = engine;
    e.name = "Engine " + std::to_string(engine);
    e.outcome = outcome;
    // Only an answered line carries an HTTP status, 200; every other outcome gets 0.
    e.httpStatus = outcome == orlavo::Outcome::Answered ? 200 : 0;
    e.durationMs = 1200;
    return e;
}
