// The Tools menu's IndexNow entry and the window it opens.
#include "ui/indexnow_window.h"
#include "ui/main_window.h"
#include "ui/window_placement.h"

#include <QFileInfo>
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
        m_indexNowWindow = new IndexNowWindow(
            {.dialogs = m_deps.dialogs,
             .siteUrl = [this] { return QString::fromStdString(currentProfile().URL); },
             .projectFolder = [this] {
                 return m_state.projectFileName.empty()
                     ? QString()
                     : QFileInfo(QString::fromStdString(m_state.projectFileName)).absolutePath();
             },
             .ledger = m_deps.indexNowLedger.empty() ? orlavo::net::defaultLedgerPath() : m_deps.indexNowLedger},
            this);
        m_indexNowWindow->setSettings(m_indexNow);
        connect(m_indexNowWindow, &IndexNowWindow::settingsEdited, this, [this] {
            m_indexNow = m_indexNowWindow->settings();
            setModified(true);
        });
        // Beside the main window the first time, owned by it; later it opens
        // where the user left it. Its own size hint, not adjustSize's two
        // thirds of the screen.
        m_indexNowWindow->resize(m_indexNowWindow->sizeHint());
        placeBeside(m_indexNowWindow, this);
    }
    m_indexNowWindow->show();
    m_indexNowWindow->raise();
    m_indexNowWindow->activateWindow();
}

void MainWindow::announceWithIndexNow(const QStringList& addresses)
{
    showIndexNow();
    m_indexNowWindow->setListedAddresses(addresses);
}

void MainWindow::setIndexNowSettings(const orlavo::indexnow::ProjectSettings& settings)
{
    m_indexNow = settings;
    if (m_indexNowWindow)
        m_indexNowWindow->setSettings(settings);
}

} // namespace orlavo::ui
