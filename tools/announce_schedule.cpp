/*
 * Schedules a project's announcements with a pair of systemd user units, named from the project's
 * id and written under the user's configuration folder: a service that runs orlavo-cli and a timer
 * that starts it. Every systemctl call goes through one helper that adds --user, waits a bounded
 * time and merges the output streams. set probes the user manager first. With it, set writes the
 * units, then reloads, enables and restarts the timer; without it, nothing is written and a
 * crontab line comes back. Off disables the timer and deletes both units. current reads the
 * schedule back from the timer file, and times asks systemctl for the timer's last and next runs.
 */
#include "tools/announce_schedule.h"

#include "core/files/file_error.h"
#include "core/files/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace orlavo::cli {

namespace {

// Applied to starting and to finishing separately, so one call can take up to twice this long.
constexpr int SystemctlTimeoutMs = 30000;
constexpr std::size_t MaxUnitBytes = 64 * 1024;

std::filesystem::path userConfigFolder()
{
    // XDG_CONFIG_HOME is used only when it holds an absolute path; an empty or relative value
    // falls back to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    // When HOME is unset or empty, Qt's idea of the home folder is used.
    return std::filesystem::path(home && *home ? home : QDir::homePath().toStdString()) / ".config";
}

} // namespace

std::string cliPathFor(const QString& programDir)
{
    // Installed, both programs share a folder; in the build tree each has its
    // own, as the plug-ins are found (ui/main_window/plugin_files.cpp).
    const QDir dir(programDir);
    const QString beside = dir.filePath(QStringLiteral("orlavo-cli"));
    // Tried in order: the file beside the program, then the build-tree location from the
    // compiled-in relative folder. The first existing executable file wins.
    for (const QString& candidate :
         {beside, QDir::cleanPath(dir.filePath(QStringLiteral(ORLAVO_CLI_DIR_FROM_PROGRAM "/orlavo-cli")))}) {
        if (QFileInfo(candidate).isFile() && QFileInfo(candidate).isExecutable())
            return candidate.toStdString();
    }
    const QString found = QStandardPaths::findExecutable(QStringLiteral("orlavo-cli"));
    // If nothing is found, not even on the PATH, the path beside the program is still returned, so
    // the unit names a definite file.
    return (found.isEmpty() ? beside : found).toStdString();
}

std::string installedCliPath()
{
    return cliPathFor(QCoreApplication::applicationDirPath());
}

AnnounceScheduler::AnnounceScheduler(ScheduleSystem system)
    : m_system(std::move(system))
{
    // Only empty fields are filled in, so a caller can set either one or both.
    if (m_system.configFolder.empty())
        m_system.configFolder = userConfigFolder();
    if (m_system.cliPath.empty())
        m_system.cliPath = installedCliPath();
}

std::filesystem::path AnnounceScheduler::unitFolder() const
{
    return m_system.configFolder / "systemd" / "user";
}

std::string AnnounceScheduler::unitName(const std::string& projectPath) const
{
    // The name depends on the project path alone, through its id, so the same path always maps to
    // the same two units.
    return announce::unitBaseName(announce::projectId(projectPath));
}

std::filesystem::path AnnounceScheduler::timerFile(const std::string& projectPath) const
{
    return unitFolder() / (unitName(projectPath) + ".timer");
}

std::filesystem::path AnnounceScheduler::serviceFile(const std::string& projectPath) const
{
    return unitFolder() / (unitName(projectPath) + ".service");
}

int AnnounceScheduler::systemctl(const QStringList& args, QString* out) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_system.systemctl, QStringList{QStringLiteral("--user")} + args);
    // If systemctl fails to start or to finish in time, it is killed and given a moment to be
    // reaped. The error text is reported and the result is -1.
    if (!p.waitForStarted(SystemctlTimeoutMs) || !p.waitForFinished(SystemctlTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        if (out)
            *out = p.errorString();
        return -1;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAll()).trimmed();
    // A crash gives -1 rather than whatever exit code Qt reports.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool AnnounceScheduler::userManagerRunning(std::string* why) const
{
    QString out;
    // show-environment serves only as a probe; any nonzero result, -1 included, counts as not
    // running.
    const int status = systemctl({QStringLiteral("show-environment")}, &out);
    if (status != 0 && why)
        *why = out.isEmpty() ? std::string("systemctl --user did not answer") : out.toStdString();
    return status == 0;
}

ScheduleOutcome AnnounceScheduler::set(const std::string& projectPath, const announce::Schedule& schedule) const
{
    ScheduleOutcome outcome;
    const std::string name = unitName(projectPath);
    const QString timer = QString::fromStdString(name + ".timer");
    std::string why;
    const bool manager = userManagerRunning(&why);
    if (schedule.kind == announce::Schedule::Kind::Off) {
        // The result of disable is ignored: the files are removed either way.
        if (manager)
            systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timer});
        std::error_code ec;
        // Removing a file that does not exist returns false without setting an error, so turning
        // off a project that never had units succeeds.
        std::filesystem::remove(timerFile(projectPath), ec);
        std::filesystem::remove(serviceFile(projectPath), ec);
        if (ec) {
            outcome.message = "cannot remove " + serviceFile(projectPath).string() + ": " + ec.message();
            return outcome;
        }
        if (manager)
            systemctl({QStringLiteral("daemon-reload")});
        outcome.ok = true;
        outcome.message = "announcing automatically is off" + std::string(manager ? "" : " (remove its crontab line too, if you added one)");
        return outcome;
    }
    // Any byte below 0x20 (a newline, for instance) in the path is refused before anything is
    // written, because the path goes into the unit files or the crontab line.
    for (const char c : projectPath) {
        if (static_cast<unsigned char>(c) < 0x20) {
            outcome.message = "the project file's path holds a control character: rename it first";
            return outcome;
        }
    }
    // ok stays false here; crontabLine carries the fallback for the user to add by hand.
    if (!manager) {
        outcome.message = "systemd's user manager is not running here (" + why
            + "): nothing was scheduled; add this line to your crontab (crontab -e) instead";
        outcome.crontabLine = announce::crontabLine(schedule, m_system.cliPath, projectPath);
        return outcome;
    }
    try {
        // A failure to create the folder or write a file returns its message, and systemctl is not
        // called at all.
        std::filesystem::create_directories(unitFolder());
        replaceFileContent(serviceFile(projectPath), announce::serviceUnit(m_system.cliPath, projectPath));
        replaceFileContent(timerFile(projectPath), announce::timerUnit(schedule, projectPath));
    } catch (const std::exception& e) {
        outcome.message = e.what();
        return outcome;
    }
    QString out;
    // The chain stops at the first failing call, whose output goes into the message. daemon-reload
    // makes systemd read the new files, and restart makes a changed schedule apply to a timer that
    // is already running.
    if (systemctl({QStringLiteral("daemon-reload")}, &out) != 0
        || systemctl({QStringLiteral("enable"), timer}, &out) != 0
        || systemctl({QStringLiteral("restart"), timer}, &out) != 0) {
        outcome.message = "systemctl --user could not start " + name + ".timer: " + out.toStdString();
        return outcome;
    }
    outcome.ok = true;
    outcome.message = "announcing automatically " + announce::scheduleWords(schedule) + " (" + timerFile(projectPath).string() + ")";
    return outcome;
}

announce::Schedule AnnounceScheduler::current(const std::string& projectPath) const
{
    try {
        // A missing file, text that does not parse, or a read that fails with a FileError all come
        // out as the default Schedule, which is Off.
        if (const auto text = readFileIfExists(timerFile(projectPath), MaxUnitBytes, "a timer unit"))
            return announce::scheduleOfTimer(*text).value_or(announce::Schedule{});
    } catch (const FileError&) {
    }
    return {};
}

TimerTimes AnnounceScheduler::times(const std::string& projectPath) const
{
    TimerTimes t;
    QString out;
    // If systemctl fails, both times stay empty.
    if (systemctl({QStringLiteral("show"), QString::fromStdString(unitName(projectPath) + ".timer"),
                   QStringLiteral("--property=NextElapseUSecRealtime"), QStringLiteral("--property=LastTriggerUSec")},
                  &out) != 0)
        return t;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        // Everything after the first '=' is the value; an empty value or "n/a" leaves that field
        // empty.
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (value.isEmpty() || value == QLatin1String("n/a"))
            continue;
        if (line.startsWith(QLatin1String("NextElapseUSecRealtime=")))
            t.next = value.toStdString();
        else if (line.startsWith(QLatin1String("LastTriggerUSec=")))
            t.last = value.toStdString();
    }
    return t;
}

} // namespace orlavo::cli
