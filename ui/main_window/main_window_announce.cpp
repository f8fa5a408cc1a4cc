// The Tools menu's Announce Automatically entry and the window that hosts
// the schedule's panel.
#include "ui/main_window/announce_schedule_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/window_placement.h"

#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

namespace orlavo::ui {

void MainWindow::buildAnnounceScheduleMenu(QMenu* tools)
{
    QAction* action = tools->addAction(QStringLiteral("Announce A&utomatically..."));
    action->setObjectName(QStringLiteral("AnnounceAutomatically1"));
    connect(action, &QAction::triggered, this, [this] { showAnnounceSchedule(); });
}

void MainWindow::showAnnounceSchedule()
{
    if (!m_announceScheduleWindow) {
        m_announceScheduleWindow = new QWidget(this, Qt::Window);
        m_announceScheduleWindow->setObjectName(QStringLiteral("AnnounceScheduleWindow"));
        m_announceScheduleWindow->setWindowTitle(QStringLiteral("Announce Automatically"));
        m_announceSchedulePanel = new AnnounceSchedulePanel({}, toolsDatabase(), m_announceScheduleWindow);
        auto* layout = new QVBoxLayout(m_announceScheduleWindow);
        layout->addWidget(m_announceSchedulePanel);
        m_announceScheduleWindow->resize(560, 360);
        placeBeside(m_announceScheduleWindow, this);
    }
    const QString file = QString::fromStdString(m_state.projectFileName);
    m_announceSchedulePanel->setProject(file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath());
    showInFront(m_announceScheduleWindow);
}

} // namespace orlavo::ui
