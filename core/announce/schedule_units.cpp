/*
 * Writes the text of the systemd user units and of a crontab line that run the command-line
 * announce for one project on a schedule, and reads a schedule back from a timer unit.
 * parseSchedule accepts the forms "off", "hourly" and "daily HH:MM". timerUnit writes the daily
 * form as an OnCalendar value that scheduleOfTimer turns back into the same Schedule. The units
 * are named from a hash of the project's path. Each argument is escaped for whatever reads it:
 * systemd, the Description line, or the shell cron runs.
 */
#include "core/announce/schedule_units.h"

#include "core/google/sha256.h"

#include <cstdio>

namespace orlavo::announce {

namespace {

// Accepts exactly two ASCII digits no greater than `max`: with max 23, "7" and "24" both fail.
bool twoDigits(std::string_view s, int max, int& value)
{
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9')
        return false;
    value = (s[0] - '0') * 10 + (s[1] - '0');
    return value <= max;
}

std::string clock(const Schedule& s)
{
    char text[8];
    // Zero-padded, so hour 6 and minute 5 give "06:05", the form parseSchedule reads back.
    std::snprintf(text, sizeof text, "%02d:%02d", s.hour, s.minute);
    return text;
}

// Description= expands specifiers too, and is one line.
std::string describedPath(std::string_view path)
{
    std::string out;
    // '%' is doubled so systemd shows it literally. Control bytes, newline included, become '?' so
    // the description stays on one line.
    for (const char c : path) {
        if (c == '%')
            out += "%%";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            out += '?';
        else
            out += c;
    }
    return out;
}

// Single quotes stop all shell expansion. An embedded quote becomes '\'' (close, escaped quote,
// reopen): it's gives 'it'\''s'. A '%' gets a backslash because cron would otherwise take it for a
// line break.
std::string shellQuoted(std::string_view argument)
{
    std::string out = "'";
    for (const char c : argument) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '%')
            out += "\\%";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

std::optional<Schedule> parseSchedule(std::string_view first, std::string_view second)
{
    Schedule s;
    // "off" and "hourly" are accepted only with no second word.
    if (first == "off" && second.empty())
        return s;
    if (first == "hourly" && second.empty()) {
        s.kind = Schedule::Kind::Hourly;
        return s;
    }
    // The time must be exactly "HH:MM" with hour 00–23 and minute 00–59, so "daily 6:30" and
    // "daily 24:00" are refused.
    if (first == "daily" && second.size() == 5 && second[2] == ':' && twoDigits(second.substr(0, 2), 23, s.hour)
        && twoDigits(second.substr(3, 2), 59, s.minute)) {
        s.kind = Schedule::Kind::Daily;
        return s;
    }
    return std::nullopt;
}

std::string scheduleWords(const Schedule& schedule)
{
    switch (schedule.kind) {
    case Schedule::Kind::Daily:
        return "daily at " + clock(schedule);
    case Schedule::Kind::Hourly:
        return "hourly";
    case Schedule::Kind::Off:
        break;
    }
    return "off";
}

std::string projectId(std::string_view absolutePath)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const auto digest = google::sha256(absolutePath);
    std::string id;
    // Two hex digits from each of the digest's first 8 bytes give 16 characters, the same for the
    // same path.
    for (std::size_t i = 0; i < 8; ++i) {
        id += Hex[digest[i] >> 4];
        id += Hex[digest[i] & 15];
    }
    return id;
}

std::string unitBaseName(std::string_view projectId)
{
    return "orlavo2000-announce-" + std::string(projectId);
}

std::string systemdQuoted(std::string_view argument)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '%') {
            out += "%%";
        } else if (c == '$') {
            out += "$$";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string serviceUnit(std::string_view cliPath, std::string_view projectPath)
{
    return "# Written by Orlavo 2000; its schedule control changes or removes it.\n"
           "[Unit]\n"
           "Description=Orlavo 2000: announce "
        + describedPath(projectPath)
        + "\n"
          "\n"
          "[Service]\n"
          "Type=oneshot\n"
          "# 75: try later (an engine asked to wait, a quota is used up); not a failure\n"
          "SuccessExitStatus=75\n"
          "ExecStart="
        + systemdQuoted(cliPath) + " announce --unattended " + systemdQuoted(projectPath) + "\n";
}

std::string timerUnit(const Schedule& schedule, std::string_view projectPath)
{
    // A daily 06:30 becomes "*-*-* 06:30:00"; hourly uses systemd's own shorthand.
    const std::string when = schedule.kind == Schedule::Kind::Hourly ? "hourly" : "*-*-* " + clock(schedule) + ":00";
    return "# Written by Orlavo 2000; its schedule control changes or removes it.\n"
           "[Unit]\n"
           "Description=Orlavo 2000: announce "
        + describedPath(projectPath) + ", " + scheduleWords(schedule)
        + "\n"
          "\n"
          "[Timer]\n"
          "OnCalendar="
        + when
        + "\n"
          "Persistent=true\n"
          "\n"
          "[Install]\n"
          "WantedBy=timers.target\n";
}

std::optional<Schedule> scheduleOfTimer(std::string_view text)
{
    // The key must start a line after the first, and its value runs to the end of that line.
    constexpr std::string_view Key = "\nOnCalendar=";
    const std::size_t at = text.find(Key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view value = text.substr(at + Key.size());
    value = value.substr(0, value.find('\n'));
    if (value == "hourly")
        return parseSchedule("hourly");
    constexpr std::string_view Daily = "*-*-* ";
    // Only the 14-character form "*-*-* HH:MM:00" is accepted. Its HH:MM goes to parseSchedule,
    // which still checks the ranges, and any other calendar gives nullopt.
    if (value.size() == Daily.size() + 8 && value.starts_with(Daily) && value.ends_with(":00"))
        return parseSchedule("daily", value.substr(Daily.size(), 5));
    return std::nullopt;
}

std::string crontabLine(const Schedule& schedule, std::string_view cliPath, std::string_view projectPath)
{
    // Cron fields put the minute before the hour, so 06:30 gives "30 6 * * *"; hourly runs at
    // minute 0.
    const std::string when = schedule.kind == Schedule::Kind::Hourly
        ? "0 * * * *"
        : std::to_string(schedule.minute) + " " + std::to_string(schedule.hour) + " * * *";
    return when + " " + shellQuoted(cliPath) + " announce --unattended " + shellQuoted(projectPath);
}

} // namespace orlavo::announce
