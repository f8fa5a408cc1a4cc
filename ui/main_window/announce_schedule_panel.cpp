/*
 * Shows and changes the automatic announcement schedule for the project's saved file. All reading
 * happens in refresh: it enables the choices only for a saved project, selects the scheduler's
 * current kind and time, fills in the next and last run times, offers removal when a scheduled
 * project file has vanished, and shows the first run the database returns. apply and
 * removeSchedule write through the scheduler, call refresh and only then set the scheduler's
 * message, because refresh clears it. kindChosen enables the time editor only for a daily choice
 * on a saved project.
 */
#include "ui/main_window/announce_schedule_panel.h"

#include "core/announce/run_records.h"
#include "core/files/file_error.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>


namespace orlavo::ui {

namespace {

// Positions in the kind combo box; the order must match the addItems call in the constructor.
enum Kind { Daily, Hourly, Off };

} // namespace

AnnounceSchedulePanel::AnnounceSchedulePanel(cli::ScheduleSystem system, store::Database& database, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(std::move(system))
    , m_database(database)
    , m_kind(new QComboBox(this))
    , m_time(new QTimeEdit(this))
    , m_apply(new QPushButton(QStringLiteral("&Apply"), this))
    , m_next(new QLabel(this))
    , m_last(new QLabel(this))
    , m_message(new QLabel(this))
    , m_remove(new QPushButton(QStringLiteral("&Remove Schedule"), this))
    , m_summary(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("AnnounceSchedulePanel"));
    m_kind->setObjectName(QStringLiteral("AnnounceScheduleKind"));
    m_kind->addItems({QStringLiteral("daily at"), QStringLiteral("hourly"), QStringLiteral("off")});
    m_time->setObjectName(QStringLiteral("AnnounceScheduleTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // 06:00 is offered until a daily schedule supplies its own time.
    m_time->setTime(QTime(6, 0));
    m_apply->setObjectName(QStringLiteral("AnnounceScheduleApply"));
    m_remove->setObjectName(QStringLiteral("AnnounceScheduleRemove"));
    m_message->setObjectName(QStringLiteral("AnnounceScheduleMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setObjectName(QStringLiteral("AnnounceScheduleSummary"));
    m_summary->setReadOnly(true);
    m_summary->setPlaceholderText(QStringLiteral("No announcement yet"));

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Announce automatically:"), this));
    choice->addWidget(m_kind);
    choice->addWidget(m_time);
    choice->addStretch();
    choice->addWidget(m_apply);
    auto* times = new QFormLayout;
    times->addRow(QStringLiteral("Next run:"), m_next);
    times->addRow(QStringLiteral("Last run:"), m_last);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(times);
    layout->addWidget(m_message);
    layout->addWidget(m_remove, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Last announcement:"), this));
    layout->addWidget(m_summary, 1);

    // Changing the kind only enables or disables the time editor; nothing is written until Apply
    // is pressed.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { kindChosen(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSchedule(); });
    // No project is set yet, so this first refresh shows the save-first message and disables the
    // choices.
    refresh();
}

void AnnounceSchedulePanel::setProject(const QString& projectFile)
{
    m_project = projectFile;
    refresh();
}

void AnnounceSchedulePanel::focusFirstControl()
{
    m_kind->setFocus(Qt::OtherFocusReason);
}

void AnnounceSchedulePanel::kindChosen()
{
    m_time->setEnabled(m_kind->currentIndex() == Daily && !m_project.isEmpty());
}

void AnnounceSchedulePanel::refresh()
{
    const bool saved = !m_project.isEmpty();
    const std::string project = m_project.toStdString();
    m_kind->setEnabled(saved);
    m_apply->setEnabled(saved);
    // Each refresh hides Remove first; it is shown again only for a scheduled project whose file
    // is gone.
    m_remove->hide();
    m_next->setText(QStringLiteral("-"));
    m_last->setText(QStringLiteral("-"));
    m_summary->clear();
    if (!saved) {
        m_message->setText(QStringLiteral("Save the project first: the schedule runs its saved file."));
        kindChosen();
        return;
    }
    const announce::Schedule schedule = m_scheduler.current(project);
    // Any kind other than Daily or Hourly shows as off.
    m_kind->setCurrentIndex(schedule.kind == announce::Schedule::Kind::Daily    ? Daily
                                : schedule.kind == announce::Schedule::Kind::Hourly ? Hourly
                                                                                    : Off);
    // Only a daily schedule carries a time; for the other kinds the editor keeps whatever time it
    // last had.
    if (schedule.kind == announce::Schedule::Kind::Daily)
        m_time->setTime(QTime(schedule.hour, schedule.minute));
    m_message->clear();
    // Timer times are requested only while a schedule exists; a time that comes back empty leaves
    // the dash in place.
    if (schedule.kind != announce::Schedule::Kind::Off) {
        const cli::TimerTimes times = m_scheduler.times(project);
        if (!times.next.empty())
            m_next->setText(QString::fromStdString(times.next));
        if (!times.last.empty())
            m_last->setText(QString::fromStdString(times.last));
        if (!QFileInfo::exists(m_project)) {
            m_message->setText(QStringLiteral("The project file %1 is gone: its scheduled runs fail. Remove the schedule?")
                                   .arg(m_project));
            m_remove->show();
        }
    }
    // Only FileError is caught: its text takes the summary's place, and any other exception
    // propagates.
    try {
        // Only the front of the returned list is shown, with a "Needs you:" line for each entry in
        // needsUser.
        const auto runs = announce::lastRuns(m_database, project, 1);
        if (!runs.empty()) {
            const announce::AnnounceRun& r = runs.front();
            QString text = QString::fromStdString(announce::runHeading(r) + "\n" + r.summary);
            for (const std::string& line : r.needsUser)
                text += QStringLiteral("\nNeeds you: ") + QString::fromStdString(line);
            m_summary->setPlainText(text);
        }
    } catch (const FileError& e) {
        m_summary->setPlainText(QString::fromStdString(e.what()));
    }
    // Called last so that the time editor matches the kind just selected.
    kindChosen();
}

void AnnounceSchedulePanel::apply()
{
    // The Off choice leaves the schedule default-constructed, the same value removeSchedule
    // writes.
    announce::Schedule schedule;
    if (m_kind->currentIndex() == Daily) {
        schedule.kind = announce::Schedule::Kind::Daily;
        schedule.hour = m_time->time().hour();
        schedule.minute = m_time->time().minute();
    } else if (m_kind->currentIndex() == Hourly) {
        schedule.kind = announce::Schedule::Kind::Hourly;
    }
    const cli::ScheduleOutcome outcome = m_scheduler.set(m_project.toStdString(), schedule);
    // refresh clears the message, so the outcome is written after it.
    refresh();
    QString text = QString::fromStdString(outcome.message);
    // When the scheduler returns a crontab line, it is shown after the message.
    if (!outcome.crontabLine.empty())
        text += QStringLiteral(":\n") + QString::fromStdString(outcome.crontabLine);
    m_message->setText(text);
}

void AnnounceSchedulePanel::removeSchedule()
{
    // Writes a default-constructed schedule for the project, then shows only the outcome message,
    // with no crontab line.
    const cli::ScheduleOutcome outcome = m_scheduler.set(m_project.toStdString(), announce::Schedule{});
    refresh();
    m_message->setText(QString::fromStdString(outcome.message));
}

} // namespace orlavo::ui
