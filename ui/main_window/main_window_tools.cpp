// The site workspace's plug-in, loaded when the workspace first opens, and
// what the main window gives the workspace.
#include "ui/main_window/main_window.h"
#include "ui/workspace/tools_windows.h"

#include <QFileInfo>

namespace orlavo::ui {

// Loads the tools plug-in on first use and keeps it in m_deps.tools, so later calls return it at
// once. When loading fails the error box shows the reason and the result is null; the cache stays
// empty, so the next call tries again and shows the error again.
ToolsWindows* MainWindow::toolsWindows()
{
    if (m_deps.tools)
        return m_deps.tools;
    QString error;
    m_deps.tools = loadToolsWindows(m_deps.browserPane.programDir, error);
    if (!m_deps.tools)
        m_deps.dialogs.showError(this, error);
    return m_deps.tools;
}

// An injected database always wins. Without one, an in-memory database named with the translated
// word "memory" is made on the first call and kept in m_memoryDatabase, so every later call
// returns that same object.
orlavo::store::Database& MainWindow::toolsDatabase()
{
    if (m_deps.database)
        return *m_deps.database;
    if (!m_memoryDatabase)
        m_memoryDatabase = std::make_unique<orlavo::store::Database>(
            orlavo::store::Database::InMemory{QObject::tr("memory").toStdString()});
    return *m_memoryDatabase;
}

// Each lambda captures this and reads the window's state when the workspace calls it, not when the
// links are built. The database reference is taken now, so building the links may create the
// in-memory database.
ToolsLinks MainWindow::toolsLinks()
{
    return {.dialogs = m_deps.dialogs,
            .opener = m_deps.opener,
            .siteUrl = [this] { return QString::fromStdString(currentProfile().URL); },
            .projectFolder =
                [this] {
                    // With no project file the folder is empty too, rather than the path of an
                    // empty name.
                    const QString file = absoluteProjectFile();
                    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
                },
            .projectFile = [this] { return absoluteProjectFile(); },
            .announceSchedule = [this] { return announceScheduleWords(); },
            .sitemap =
                [this] {
                    const QString sitemap = QString::fromStdString(m_indexNow.Sitemap);
                    return sitemap.startsWith(QLatin1String("http")) ? sitemap : QString();
                },
            .indexNowSettingsEdited =
                [this] {
                    // Pulls the edited settings back into the window's copy and marks the project
                    // as changed.
                    m_indexNow = m_workspace->indexNow().settings();
                    setModified(true);
                },
            .googleSettingsEdited =
                [this] {
                    m_google = m_workspace->google().settings();
                    setModified(true);
                },
            .announceWithIndexNow = [this](const QStringList& addresses) { announceWithIndexNow(addresses); },
            .inspectWithGoogle = [this](const QStringList& addresses) { inspectWithGoogle(addresses); },
            .database = toolsDatabase(),
            .googleEndpoints = m_deps.googleEndpoints,
            .engineEndpoints = m_deps.engineEndpoints,
            .makeSecretStore = m_deps.makeSecretStore,
            .googleSignInFileNote = m_deps.googleSignInFileNote,
            .notifier = m_deps.notifier};
}

} // namespace orlavo::ui
