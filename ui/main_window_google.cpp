// The Tools menu's Google Search Console entry and the window it opens.
#include "ui/google_window.h"
#include "ui/main_window.h"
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
        m_googleWindow = new GoogleWindow(
            {.dialogs = m_deps.dialogs,
             .opener = m_deps.opener,
             .siteUrl = [this] { return QString::fromStdString(currentProfile().URL); },
             .sitemap =
                 [this] {
                     const QString sitemap = QString::fromStdString(m_indexNow.Sitemap);
                     return sitemap.startsWith(QLatin1String("http")) ? sitemap : QString();
                 },
             .endpoints = m_deps.googleEndpoints,
             .makeStore = m_deps.makeSecretStore,
             .ledger = m_deps.inspectionLedger.empty() ? orlavo::net::defaultInspectionLedgerPath()
                                                       : m_deps.inspectionLedger,
             .signInFileNote = m_deps.googleSignInFileNote},
            this);
        m_googleWindow->setSettings(m_google);
        connect(m_googleWindow, &GoogleWindow::settingsEdited, this, [this] {
            m_google = m_googleWindow->settings();
            setModified(true);
        });
        // Beside the main window the first time; later where the user left it.
        m_googleWindow->resize(720, 740); // with its frame, within a 768-pixel-high screen
        placeBeside(m_googleWindow, this);
    }
    m_googleWindow->show();
    m_googleWindow->raise();
    m_googleWindow->activateWindow();
}

void MainWindow::inspectWithGoogle(const QStringList& addresses)
{
    showGoogleSearchConsole();
    m_googleWindow->setInspectionAddresses(addresses);
}

void MainWindow::setGoogleSettings(const orlavo::google::ProjectSettings& settings)
{
    m_google = settings;
    if (m_googleWindow)
        m_googleWindow->setSettings(settings);
}

} // namespace orlavo::ui
