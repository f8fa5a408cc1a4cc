#pragma once

#include <QString>

namespace orlavo::ui {

class BrowserPanePlugin;

// The plug-in file that holds the browser pane.
inline constexpr char BrowserPluginFile[] = "orlavo2000-browser.so";

// Where the plug-in is for a program in programDir: beside it (the build
// tree), else at its installed place relative to it. Empty when in neither.
QString findBrowserPlugin(const QString& programDir);

// What decides whether the browser pane can start. The program passes what
// the machine says; tests pass another folder or a pretended root user.
struct BrowserPaneSetup
{
    QString programDir;  // where findBrowserPlugin looks
    bool runningAsRoot = false;
    // The browser engine's sandbox was turned off in the environment the
    // program was started with. The program itself never turns it off.
    bool sandboxOffByEnvironment = false;

    // This process: its program's folder, its user, its environment.
    static BrowserPaneSetup forThisProgram();
};

// Why the pane cannot start, with what to do about it; empty when it can.
// As root the browser engine refuses to start without its sandbox, and
// would end the whole program.
QString browserPaneStartProblem(const BrowserPaneSetup& setup);

// Loads the plug-in of setup's program; nullptr with the reason and what to
// do in error when it cannot. A loaded plug-in stays for the program's life.
BrowserPanePlugin* loadBrowserPanePlugin(const BrowserPaneSetup& setup, QString& error);

} // namespace orlavo::ui
