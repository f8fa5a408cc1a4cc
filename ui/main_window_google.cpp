// The Tools menu's Google Search Console entry and the window it opens.
#include "ui/main_window.h"
#include "ui/tools_windows.h"
#include "ui/window_placement.h"

#include <QMenu>

namespace orlavo::ui {

void MainWindow::addGoogleEntry(QMenu* tools)
{
    m_googleAction = tools->addAction(QStringLiteral("&Google Search Console..."));
    m_googleAction->setObjectName(QStringLiteral("GoogleSearchConsole1"));
    connect(m_googleAction, &QAction::triggered, this, [this] { showGoogleSearchConsole(); });
}

void MainWindow::showGoogleSearchConsole()
{
    if (!m_googleWindow) {
        ToolsWindows* tools = toolsWindows();
        if (!tools)
            return;
        m_googleWindow = tools->makeGoogleWindow(toolsLinks(), this);
        m_googleWindow->setSettings(m_google);
        // Beside the main window the first time; later where the user left it.
        QWidget* window = m_googleWindow->widget();
        window->resize(720, 740); // with its frame, within a 768-pixel-high screen
        placeBeside(window, this);
    }
    showInFront(m_googleWindow->widget());
}

void MainWindow::inspectWithGoogle(const QStringList& addresses)
{
    showGoogleSearchConsole();
    if (m_googleWindow)
        m_googleWindow->setInspectionAddresses(addresses);
}

void MainWindow::setGoogleSettings(const orlavo::google::ProjectSettings& settings)
{
    m_google = settings;
    if (m_googleWindow)
        m_googleWindow->setSettings(settings);
}

} // namespace orlavo::ui
