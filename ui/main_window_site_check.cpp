// The Tools menu's Site Check entry and the window it opens.
#include "ui/main_window.h"
#include "ui/tools_windows.h"
#include "ui/window_placement.h"

#include <QMenu>

namespace orlavo::ui {

void MainWindow::buildSiteCheckMenu(QMenu* tools)
{
    m_siteCheckAction = tools->addAction(QStringLiteral("Site &Check..."));
    m_siteCheckAction->setObjectName(QStringLiteral("SiteCheck1"));
    connect(m_siteCheckAction, &QAction::triggered, this, [this] { showSiteCheck(); });
}

void MainWindow::showSiteCheck()
{
    if (!m_siteCheckWindow) {
        ToolsWindows* tools = toolsWindows();
        if (!tools)
            return;
        m_siteCheckWindow = tools->makeSiteCheckWindow(toolsLinks(), this);
        // Beside the main window the first time; later where the user left it.
        placeBeside(m_siteCheckWindow, this);
    }
    showInFront(m_siteCheckWindow);
}

} // namespace orlavo::ui
