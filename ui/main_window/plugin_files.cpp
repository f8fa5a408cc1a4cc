/*
 * Finds a plug-in library by file name and loads it. The copy beside the program is looked for
 * first, then the one at the installed plug-in folder relative to the program. loadPlugin tells
 * apart a file that is not there from one that is there but does not load, and puts in detail the
 * places searched or the loader's reason.
 */
#include "ui/main_window/plugin_files.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace orlavo::ui {

namespace {
// Where plug-ins are installed, relative to the program's folder.
constexpr char InstalledFromProgram[] = ORLAVO_PLUGIN_DIR_FROM_PROGRAM;
} // namespace

QStringList pluginCandidates(const QString& programDir, const QString& file)
{
    const QDir dir(programDir);
    // cleanPath folds the relative plug-in folder, such as a "../" segment, into a plain path.
    return {dir.filePath(file),
            QDir::cleanPath(dir.filePath(QString::fromLatin1(InstalledFromProgram) + u'/' + file))};
}

QString findPlugin(const QString& programDir, const QString& file)
{
    // Candidates are tried in order, so a build-tree copy beside the program hides an installed
    // one.
    for (const QString& candidate : pluginCandidates(programDir, file)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

LoadedPlugin loadPlugin(const QString& programDir, const QString& file)
{
    const QString path = findPlugin(programDir, file);
    // When not found, detail lists both candidate paths, one per line.
    if (path.isEmpty())
        return {.instance = nullptr,
                .missing = true,
                .path = {},
                .detail = pluginCandidates(programDir, file).join(u'\n')};
    // The loader may go: the library stays loaded, and its plug-in with it.
    QPluginLoader loader(path);
    // Null when the library does not load or holds no plug-in; errorString then gives the reason.
    QObject* instance = loader.instance();
    return {.instance = instance,
            .missing = false,
            .path = path,
            .detail = instance ? QString() : loader.errorString()};
}

} // namespace orlavo::ui
