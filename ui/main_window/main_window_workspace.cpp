// Tools > Site Workspace, the menu entries that open it at a section, and
// what goes between it and the main window.
#include "ui/main_window/main_window.h"
#include "ui/workspace/tools_windows.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace orlavo::ui {

// Adds one entry that opens the workspace at its default section, then three that open it at a
// named section. Each entry has its own object name.
void MainWindow::buildWorkspaceMenu(QMenu* tools)
{
    // Ctrl+W closes windows by habit; F9 is free.
    auto* open = tools->addAction(QStringLiteral("Site &Workspace"));
    open->setObjectName(QStringLiteral("SiteWorkspace1"));
    open->setShortcut(QKeySequence(Qt::Key_F9));
    connect(open, &QAction::triggered, this, [this] { showWorkspace(); });
    const struct
    {
        const char* objectName;
        QString caption;
        const char* section;
    } entries[] = {
        {"IndexNow1", QStringLiteral("&IndexNow..."), section::IndexNow},
        {"SiteCheck1", QStringLiteral("Site &Check..."), section::SiteCheck},
        {"GoogleSearchConsole1", QStringLiteral("&Google Search Console..."), section::Google},
    };
    // The section name is copied into each lambda by value, so each action opens its own section
    // after this loop has ended.
    for (const auto& entry : entries) {
        auto* action = tools->addAction(entry.caption);
        action->setObjectName(QString::fromLatin1(entry.objectName));
        const QString name = QString::fromLatin1(entry.section);
        connect(action, &QAction::triggered, this, [this, name] { showWorkspace(name); });
    }
}

// Creates the workspace once, on first demand. It returns null when the plug-in cannot be loaded;
// toolsWindows has already shown why. A new workspace first gets the window's current IndexNow and
// Google settings and the Runs section, so settings set earlier are not lost.
Workspace* MainWindow::workspace()
{
    if (m_workspace)
        return m_workspace;
    ToolsWindows* tools = toolsWindows();
    if (!tools)
        return nullptr;
    m_workspace = tools->makeWorkspace(toolsLinks(), this);
    m_workspace->indexNow().setSettings(m_indexNow);
    m_workspace->google().setSettings(m_google);
    m_workspace->addSection(QString::fromLatin1(section::Runs), tr("Runs"), makeRunsSection());
    return m_workspace;
}

void MainWindow::showWorkspace(const QString& section)
{
    // Does nothing when the workspace cannot be made.
    if (Workspace* shown = workspace())
        shown->showSection(section);
}

void MainWindow::announceWithIndexNow(const QStringList& addresses)
{
    // Opening the section comes first because it creates the workspace; the check below is for
    // when the plug-in failed to load.
    showWorkspace(QString::fromLatin1(section::IndexNow));
    if (m_workspace)
        m_workspace->indexNow().setListedAddresses(addresses);
}

void MainWindow::inspectWithGoogle(const QStringList& addresses)
{
    showWorkspace(QString::fromLatin1(section::Google));
    if (m_workspace)
        m_workspace->google().setInspectionAddresses(addresses);
}

// The window's copy is kept in every case, and it is forwarded only to a workspace that exists. A
// workspace made later picks the copy up in workspace(), so calling this before or after the
// workspace exists ends the same way.
void MainWindow::setIndexNowSettings(const orlavo::indexnow::ProjectSettings& settings)
{
    m_indexNow = settings;
    if (m_workspace)
        m_workspace->indexNow().setSettings(settings);
}

void MainWindow::setGoogleSettings(const orlavo::google::ProjectSettings& settings)
{
    m_google = settings;
    if (m_workspace)
        m_workspace->google().setSettings(settings);
}

} // namespace orlavo::ui
