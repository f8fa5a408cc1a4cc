// The Tools menu's IndexNow entry and the window it opens.
#include "ui/main_window.h"
#include "ui/tools_windows.h"
#include "ui/window_placement.h"

#include <QMenu>

namespace orlavo::ui {

void MainWindow::addIndexNowEntry(QMenu* tools)
{
    m_indexNowAction = tools->addAction(QStringLiteral("&IndexNow..."));
    m_indexNowAction->setObjectName(QStringLiteral("IndexNow1"));
    connect(m_indexNowAction, &QAction::triggered, this, [this] { showIndexNow(); });
}

void MainWindow::showIndexNow()
{
    if (!m_indexNowWindow) {
        ToolsWindows* tools = toolsWindows();
        if (!tools)
            return;
        m_indexNowWindow = tools->makeIndexNowWindow(toolsLinks(), this);
        m_indexNowWindow->setSettings(m_indexNow);
        // Beside the main window the first time, owned by it; later it opens
        // where the user left it. Its own size hint, not adjustSize's two
        // thirds of the screen.
        QWidget* window = m_indexNowWindow->widget();
        window->resize(window->sizeHint());
        placeBeside(window, this);
    }
    showInFront(m_indexNowWindow->widget());
}

void MainWindow::announceWithIndexNow(const QStringList& addresses)
{
    showIndexNow();
    if (m_indexNowWindow)
        m_indexNowWindow->setListedAddresses(addresses);
}

void MainWindow::setIndexNowSettings(const orlavo::indexnow::ProjectSettings& settings)
{
    m_indexNow = settings;
    if (m_indexNowWindow)
        m_indexNowWindow->setSettings(settings);
}

} // namespace orlavo::ui
