#pragma once

// "Announce automatically" for the open project: daily at a time, hourly or
// off, through the systemd user timer orlavo-cli schedule writes; with the
// timer's next and last run and the last announcement's summary from the
// database. A widget of its own, so that any window can host it.

#include "tools/announce_schedule.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

class AnnounceSchedulePanel : public QWidget
{
    Q_OBJECT
public:
    // `system`: the user's systemd (tests: a systemctl of their own).
    AnnounceSchedulePanel(orlavo::cli::ScheduleSystem system, orlavo::store::Database& database,
                          QWidget* parent = nullptr);

    // The project's saved file (absolute); empty while untitled.
    void setProject(const QString& projectFile);
    // Reads the schedule, the timer's times and the last run again.
    void refresh();
    // Gives the keyboard to the schedule's choice, or to the panel while it has none.
    void focusFirstControl();

private:
    void apply();
    void removeSchedule();
    void kindChosen();

    orlavo::cli::AnnounceScheduler m_scheduler;
    orlavo::store::Database& m_database;
    QString m_project;
    QComboBox* m_kind;
    QTimeEdit* m_time;
    QPushButton* m_apply;
    QLabel* m_next;
    QLabel* m_last;
    QLabel* m_message;
    QPushButton* m_remove;
    QPlainTextEdit* m_summary;
};

} // namespace orlavo::ui
