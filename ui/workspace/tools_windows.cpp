/*
 * Loads the Tools plug-in file through loadPlugin and returns its ToolsWindows, or returns nullptr
 * with a message for the user in error.
 */
#include "ui/workspace/tools_windows.h"

#include "ui/main_window/plugin_files.h"


namespace orlavo::ui {

ToolsWindows* loadToolsWindows(const QString& programDir, QString& error)
{
    const QString file = QString::fromLatin1(ToolsPluginFile);
    const LoadedPlugin plugin = loadPlugin(programDir, file);
    // qobject_cast succeeds only when the loaded instance implements the ToolsWindows interface
    // under this IID; a null instance casts to null as well.
    if (auto* tools = qobject_cast<ToolsWindows*>(plugin.instance))
        return tools;
    // A file that was not found gets one message, where detail lists the places looked. A file
    // that was found but could not be used gets the other.
    if (plugin.missing) {
        error = QStringLiteral("The Tools windows could not be loaded: their file %1 is missing. "
                               "It was looked for as:\n%2\n\nInstall Orlavo 2000 again.")
                    .arg(file, plugin.detail);
    } else {
        // An instance that loaded but failed the cast belongs to another interface version.
        // Without an instance, detail gives the loader's reason.
        error = QStringLiteral("The Tools windows could not be loaded from %1:\n%2\n\n"
                               "Install Orlavo 2000 again, with the packages it depends on.")
                    .arg(plugin.path, plugin.instance ? QStringLiteral("they are not this version's Tools windows")
                                                      : plugin.detail);
    }
    return nullptr;
}

} // namespace orlavo::ui
