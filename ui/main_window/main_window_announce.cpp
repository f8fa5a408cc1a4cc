// The Tools menu's Announce Automatically entry, and the schedule's panel in
// the workspace's Runs section.
#include "ui/main_window/announce_schedule_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/workspace/tools_windows.h"

#include <QFileInfo>
#include <QMenu>

namespace orlavo::ui {

void MainWindow::buildAnnounceScheduleMenu(QMenu* tools)
{
    QAction* action = tools->addAction(QStringLiteral("Announce A&utomatically..."));
    action->setObjectName(QStringLiteral("AnnounceAutomatically1"));
    connect(action, &QAction::triggered, this, [this] { showAnnounceSchedule(); });
}

// An untitled project gives an empty string; a relative name is made absolute against the
// process's current folder.
QString MainWindow::absoluteProjectFile() const
{
    const QString file = QString::fromStdString(m_state.projectFileName);
    return file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

QWidget* MainWindow::makeAnnounceSchedulePanel(QWidget* parent)
{
    // Kept so showAnnounceSchedule can point the panel at the project as it is later; it starts
    // with the project known now.
    m_announceSchedulePanel = new AnnounceSchedulePanel({}, toolsDatabase(), parent);
    m_announceSchedulePanel->setProject(absoluteProjectFile());
    return m_announceSchedulePanel;
}

void MainWindow::showAnnounceSchedule()
{
    // When the workspace cannot be made the panel never exists, and nothing more is done.
    showWorkspace(QString::fromLatin1(section::Runs));
    if (!m_announceSchedulePanel)
        return;
    // The project may have been opened or saved under another name since the panel was made.
    m_announceSchedulePanel->setProject(absoluteProjectFile());
    m_announceSchedulePanel->focusFirstControl();
}

QString MainWindow::announceScheduleWords() const
{
    const std::string project = absoluteProjectFile().toStdString();
    if (project.empty())
        return {};
    const orlavo::cli::AnnounceScheduler scheduler({});
    const orlavo::announce::Schedule schedule = scheduler.current(project);
    // A schedule that is off gives an empty string, just as an untitled project does.
    if (schedule.kind == orlavo::announce::Schedule::Kind::Off)
        return {};
    QString words = QString::fromStdString(orlavo::announce::scheduleWords(schedule));
    const orlavo::cli::TimerTimes times = scheduler.times(project);
    // The next and last run times are appended only when known, and a full stop always ends the
    // text, so with no times it reads like "daily at 06:00.".
    if (!times.next.empty())
        words += QStringLiteral("; next run %1").arg(QString::fromStdString(times.next));
    if (!times.last.empty())
        words += QStringLiteral("; last run %1").arg(QString::fromStdString(times.last));
    return words + QLatin1Char('.');
}

} // namespace orlavo::ui
