/*
 * Decides whether and how the browser pane can be loaded. forThisProgram records the program
 * folder, whether the effective user is root, and whether the environment already turns the
 * engine's sandbox off. browserPaneStartProblem uses those last two to refuse a root start.
 * loadBrowserPanePlugin loads the plugin from the program folder and returns it, or fills error
 * with a message for a missing file, a failed load or a plugin of the wrong type.
 */
#include "ui/main_window/browser_pane_setup.h"

#include "browser/browser_plugin.h"
#include "ui/main_window/plugin_files.h"

#include <QCoreApplication>

#include <unistd.h>

namespace orlavo::ui {

namespace {

// Whether the environment already runs the browser engine without its
// sandbox: the engine's own switch, or the flag among the engine's flags.
bool sandboxOffIn(bool disableVariableSet, const QString& engineFlags)
{
    // Example: "--foo  --no-sandbox" counts, because empty parts from doubled spaces are skipped,
    // but "--no-sandbox=1" does not, because only exact matches count.
    return disableVariableSet
           || engineFlags.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("--no-sandbox"));
}

} // namespace

QString findBrowserPlugin(const QString& programDir)
{
    return findPlugin(programDir, QString::fromLatin1(BrowserPluginFile));
}

BrowserPaneSetup BrowserPaneSetup::forThisProgram()
{
    return {.programDir = QCoreApplication::applicationDirPath(),
            .runningAsRoot = ::geteuid() == 0,
            // Read only: the engine reads the same variables when it starts.
            .sandboxOffByEnvironment = sandboxOffIn(
                qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"))};
}

QString browserPaneStartProblem(const BrowserPaneSetup& setup)
{
    // A root start is refused only while the sandbox is still on; if the environment already turns
    // it off, there is no problem to report.
    if (setup.runningAsRoot && !setup.sandboxOffByEnvironment) {
        return QStringLiteral(
            "The web-browser pane cannot start while Orlavo 2000 runs as root: its browser "
            "engine does not run as root.\n\n"
            "Save your profile, close Orlavo 2000 and start it again as a normal user.");
    }
    return {};
}

BrowserPanePlugin* loadBrowserPanePlugin(const BrowserPaneSetup& setup, QString& error)
{
    const QString file = QString::fromLatin1(BrowserPluginFile);
    const LoadedPlugin plugin = loadPlugin(setup.programDir, file);
    // A plugin that loads but is not a BrowserPanePlugin fails the cast and falls through to the
    // error below.
    if (auto* pane = qobject_cast<BrowserPanePlugin*>(plugin.instance))
        return pane;
    if (plugin.missing) {
        error = QStringLiteral("The web-browser pane could not be loaded: its file %1 is "
                               "missing. It was looked for as:\n%2\n\n"
                               "Install Orlavo 2000 again, then press Submit again.")
                    .arg(file, plugin.detail);
    } else {
        // A non-null instance means the file loaded but has the wrong type; otherwise the loader's
        // own detail explains the failure.
        const QString reason = plugin.instance ? QStringLiteral("it is not this version's browser pane")
                                               : plugin.detail;
        error = QStringLiteral("The web-browser pane could not be loaded from %1:\n%2\n\n"
                               "Install Orlavo 2000 again, with the packages it depends on, "
                               "then press Submit again.")
                    .arg(plugin.path, reason);
    }
    return nullptr;
}

} // namespace orlavo::ui
