#pragma once

// A project's announcements on a schedule: systemd user units written into
// the user's configuration folder and switched on and off through
// "systemctl --user", for orlavo-cli schedule and the window alike.

#include "core/announce/schedule_units.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace orlavo::cli {

// Where the units go and what runs systemctl. The program passes the
// system's; tests a script of their own and a temporary folder. No project
// file can set any of it.
struct ScheduleSystem
{
    QString systemctl = QStringLiteral("systemctl");
    std::filesystem::path configFolder; // empty: $XDG_CONFIG_HOME, else ~/.config
    std::string cliPath;                // the orlavo-cli the service runs
};

// The orlavo-cli of a program in programDir: beside it (installed, both are
// in one folder), then where the build tree puts it, else the one on the PATH.
std::string cliPathFor(const QString& programDir);
// The same for the running program (the window's or the command's own).
std::string installedCliPath();

struct ScheduleOutcome
{
    bool ok = false;
    std::string message;     // what was done, or why not
    std::string crontabLine; // where there is no systemd user manager: the line to add by hand
};

struct TimerTimes
{
    std::string next; // as systemctl says it; empty when not known
    std::string last;
};

class AnnounceScheduler
{
public:
    explicit AnnounceScheduler(ScheduleSystem system);

    // The folder of the user's units, and a project's two unit files.
    std::filesystem::path unitFolder() const;
    std::filesystem::path timerFile(const std::string& projectPath) const;
    std::filesystem::path serviceFile(const std::string& projectPath) const;

    // Whether systemd's user manager answers; why not in `why`.
    bool userManagerRunning(std::string* why = nullptr) const;
    // Writes and enables the units of the project (an absolute path), or,
    // for Off, disables and removes them.
    ScheduleOutcome set(const std::string& projectPath, const announce::Schedule& schedule) const;
    // The schedule the project's timer unit holds; Off when there is none.
    announce::Schedule current(const std::string& projectPath) const;
    // The timer's next and last run, from the user manager.
    TimerTimes times(const std::string& projectPath) const;

private:
    // Runs systemctl --user with the arguments; its exit status, or -1
    // when it did not start or end; what it printed in `out`.
    int systemctl(const QStringList& args, QString* out = nullptr) const;
    std::string unitName(const std::string& projectPath) const;

    ScheduleSystem m_system;
};

} // namespace orlavo::cli
