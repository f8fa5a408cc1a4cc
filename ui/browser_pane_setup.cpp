/*
 * Finds and loads the browser-pane plug-in, and decides beforehand whether it can start.
 * forThisProgram records the program's folder, whether the process runs as root, and whether the
 * environment already turns off the engine's sandbox. browserPaneStartProblem turns that record
 * into a message for the user. loadBrowserPanePlugin tries the candidate paths and casts the
 * loaded instance, filling in error text when it cannot.
 */
#include "ui/browser_pane_setup.h"

#include "browser/browser_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <unistd.h>

namespace orlavo::ui {

namespace {

// Where the plug-in is installed, relative to the program's folder.
constexpr char InstalledFromProgram[] = ORLAVO_BROWSER_PLUGIN_DIR_FROM_PROGRAM;

// There are two candidates, in order: the file beside the program, then the file in the installed
// plug-in folder, with the path cleaned. Because findBrowserPlugin takes the first that exists, a
// copy beside the program wins.
QStringList pluginCandidates(const QString& programDir)
{
    const QDir dir(programDir);
    const QString file = QString::fromLatin1(BrowserPluginFile);
    return {dir.filePath(file),
            QDir::cleanPath(dir.filePath(QString::fromLatin1(InstalledFromProgram) + u'/' + file))};
}

// Whether the environment already runs the browser engine without its
// sandbox: the engine's own switch, or the flag among the engine's flags.
bool sandboxOffIn(bool disableVariableSet, const QString& engineFlags)
{
    // The flags are split on single spaces, skipping empty pieces, and the flag must be a whole
    // token. "--no-sandbox=1" or a flag inside quotes does not count.
    return disableVariableSet
           || engineFlags.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("--no-sandbox"));
}

} // namespace

QString findBrowserPlugin(const QString& programDir)
{
    for (const QString& candidate : pluginCandidates(programDir)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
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
    // Running as root blocks the pane only when the sandbox is not already off. With the switch or
    // the flag set, root passes.
    if (setup.runningAsRoot && !setup.sandboxOffByEnvironment) {
        return QStringLiteral(
            "The web-browser pane cannot start while Orlavo 2000 runs as root: its browser "
            "engine does not run as root.\n\n"
            "Save your profile, close Orlavo 2000 and start it again as a normal user.");
    }
    // An empty text means the pane may start.
    return {};
}

BrowserPanePlugin* loadBrowserPanePlugin(const BrowserPaneSetup& setup, QString& error)
{
    const QString path = findBrowserPlugin(setup.programDir);
    if (path.isEmpty()) {
        // The message lists every path that was tried, so the user can see where the file was
        // expected.
        const QStringList looked = pluginCandidates(setup.programDir);
        error = QStringLiteral("The web-browser pane could not be loaded: its file %1 is "
                               "missing. It was looked for as:\n%2\n\n"
                               "Install Orlavo 2000 again, then press Submit again.")
                    .arg(QString::fromLatin1(BrowserPluginFile), looked.join(u'\n'));
        return nullptr;
    }

    // The loader may go: the library stays loaded, and its plug-in with it.
    QPluginLoader loader(path);
    // instance() loads the library. It gives null on failure, with the reason in errorString.
    QObject* instance = loader.instance();
    auto* plugin = qobject_cast<BrowserPanePlugin*>(instance);
    if (!plugin) {
        // A non-null instance that fails the cast is some other plug-in. A null instance takes the
        // loader's own reason.
        const QString reason = instance ? QStringLiteral("it is not this version's browser pane")
                                        : loader.errorString();
        error = QStringLiteral("The web-browser pane could not be loaded from %1:\n%2\n\n"
                               "Install Orlavo 2000 again, with the packages it depends on, "
                               "then press Submit again.")
                    .arg(path, reason);
        return nullptr;
    }
    return plugin;
}

} // namespace orlavo::ui
