#pragma once

// The schedule of a project's announcements as systemd user units, and the
// crontab line for where there is no systemd user manager. Texts only: what
// writes them and calls systemctl lives outside core.

#include <optional>
#include <string>
#include <string_view>

namespace orlavo::announce {

struct Schedule
{
    enum class Kind { Off, Daily, Hourly };
    Kind kind = Kind::Off;
    int hour = 0; // Daily
    int minute = 0;
};

// "daily HH:MM" (two words), "hourly", "off"; nullopt when it is none of them.
std::optional<Schedule> parseSchedule(std::string_view first, std::string_view second = {});
// "daily at 06:30", "hourly", "off": how the window and the command say it.
std::string scheduleWords(const Schedule& schedule);

// A name for the project that stays the same while its file stays where it
// is: 16 hex digits of the SHA-256 of its absolute path.
std::string projectId(std::string_view absolutePath);
// "orlavo2000-announce-ID", the units' name without its suffix.
std::string unitBaseName(std::string_view projectId);

// One argument of ExecStart=, quoted as systemd reads it: in double quotes,
// backslash and double quote escaped, control bytes as \xNN, and % and $
// doubled so that systemd expands neither specifiers nor variables.
std::string systemdQuoted(std::string_view argument);

// The .service unit: one announce of the project, no window, its lines in the journal.
std::string serviceUnit(std::string_view cliPath, std::string_view projectPath);
// The .timer unit; Persistent= makes up a run missed while the machine was off.
std::string timerUnit(const Schedule& schedule, std::string_view projectPath);
// The schedule a timer unit this program wrote holds; nullopt when it is not one.
std::optional<Schedule> scheduleOfTimer(std::string_view timerText);

// The crontab line that does the same, the arguments quoted for the shell
// cron runs (and % escaped, which cron takes for a line break).
std::string crontabLine(const Schedule& schedule, std::string_view cliPath, std::string_view projectPath);

} // namespace orlavo::announce
