// orlavo-cli schedule, in-process, against a systemctl of the test's own.

#include "core/announce/run_records.h"
#include "core/announce/schedule_units.h"
#include "core/store/database.h"
#include "tests/e2e/captured_output.h"
#include "tests/e2e/fake_systemctl.h"
#include "tools/announce_schedule.h"
#include "tools/cli_schedule.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace orlavo;

namespace {

// The exit status of one runSchedule call and the text it wrote to its two streams; status starts
// at -1 so a result never filled in cannot match 0 (done), 1 (failed) or 2 (usage error).
struct Run
{
    int status = -1;
    std::string out, err;
};

// Reads the file as raw bytes, with no newline translation, so unit text compares byte for byte
// with what the announce functions build; a file that is absent gives an empty string because
// nothing is streamed out of the failed reader.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class TestScheduleCli : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each slot, and the folder and database outlive it, so files and runs from
    // earlier slots remain. It remakes the project file (CRLF lines naming the site URL) inside a
    // folder whose name holds a space, rewrites the fake systemctl as one whose user manager
    // answers, and clears its call log so each slot sees only its own calls.
    void init()
    {
        std::filesystem::create_directories(folder() / "My Sites");
        std::ofstream(project(), std::ios::binary) << "[User Info]\r\nURL=https://example.com/\r\n";
        m_systemctl.write(true);
        m_systemctl.forget();
    }

    // The units exactly as systemd must read them, enabled through
    // systemctl --user with each argument as one; shown; then off again.
    void dailyHourlyShowAndOff()
    {
        // Daily at 06:30 writes a .service and a .timer under config/systemd/user; both files are
        // named from the project's id, not from its path.
        Run r = schedule({project(), "daily", "06:30"});
        QVERIFY2(r.status == 0, r.err.c_str());
        const std::string name = announce::unitBaseName(announce::projectId(project()));
        const std::filesystem::path units = folder() / "config" / "systemd" / "user";
        // The file must equal serviceUnit for the fixed CLI path. The next check pins the
        // escaping: the double quotes become \" and the % in the name is doubled to %%, since
        // systemd reads a single % as a specifier.
        QCOMPARE(fileText(units / (name + ".service")), announce::serviceUnit("/opt/orlavo/orlavo-cli", project()));
        QVERIFY(fileText(units / (name + ".service")).find(
                    "ExecStart=\"/opt/orlavo/orlavo-cli\" announce --unattended \"" + folder().string()
                    + "/My Sites/\\\"best\\\" site's 100%%.orl\"\n")
                != std::string::npos);
        // The timer must be exactly what timerUnit builds from the parsed daily 06:30 schedule for
        // this project.
        QCOMPARE(fileText(units / (name + ".timer")), announce::timerUnit(*announce::parseSchedule("daily", "06:30"), project()));
        // Order matters: show-environment probes for the user manager, daemon-reload makes systemd
        // read the new files, and only then is the timer enabled and restarted. Each bracket is
        // one argument as the fake recorded it, so a name split at its space would show up here.
        QCOMPARE(m_systemctl.calls(), std::vector<std::string>({"[--user][show-environment]", "[--user][daemon-reload]",
                                                    "[--user][enable][" + name + ".timer]",
                                                    "[--user][restart][" + name + ".timer]"}));

        // Setting hourly rewrites the same timer file in place under the same name.
        QVERIFY(schedule({project(), "hourly"}).status == 0);
        QVERIFY(fileText(units / (name + ".timer")).find("OnCalendar=hourly\n") != std::string::npos);

        // A finished run is stored with status 75, a two-line summary and one message for the
        // user, so show has a recorded run to print.
        announce::AnnounceRun run;
        run.id = announce::startRun(m_database, project(), 1766000000, false);
        run.endedAt = 1766000010;
        run.status = 75;
        run.summary = "pages: 3 pages\nindexnow: sent 2";
        run.needsUser = {"IndexNow: the key file is gone"};
        announce::endRun(m_database, run);
        // Only the project means show: the schedule is the first line, the journalctl hint names
        // the service, and each summary line of the recorded run is indented by two spaces.
        r = schedule({project()});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.find("schedule: hourly\n") == 0, r.out.c_str());
        QVERIFY(r.out.find("next run: Fri 2026-12-18 06:30:00 UTC\nlast run: -\n") != std::string::npos);
        QVERIFY(r.out.find("log: journalctl --user -u " + name + ".service\n") != std::string::npos);
        QVERIFY(r.out.find("exit status 75\n  pages: 3 pages\n  indexnow: sent 2\nneeds you: IndexNow: the key file is gone\n")
                != std::string::npos);

        // The log is cleared so the comparison below holds only the calls of turning off: disable
        // --now before daemon-reload, with both unit files deleted.
        m_systemctl.forget();
        r = schedule({project(), "off"});
        QCOMPARE(r.status, 0);
        QVERIFY(!std::filesystem::exists(units / (name + ".timer")));
        QVERIFY(!std::filesystem::exists(units / (name + ".service")));
        QCOMPARE(m_systemctl.calls(), std::vector<std::string>({"[--user][show-environment]", "[--user][disable][--now][" + name + ".timer]",
                                                    "[--user][daemon-reload]"}));
        // Once off, show says so on its first line.
        QVERIFY(schedule({project()}).out.find("schedule: off\n") == 0);
    }

    // No systemd user manager: said, with the crontab line, and nothing written.
    void withoutAUserManagerTheCrontabLine()
    {
        // Rewrites the fake so show-environment fails; the command must then stop after that one
        // call.
        m_systemctl.write(false);
        const Run r = schedule({project(), "daily", "07:05"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.find("systemd's user manager is not running here (Failed to connect to bus)") != std::string::npos, r.err.c_str());
        // The crontab line for daily 07:05 is "5 7 * * *" (minute, then hour). Each argument is
        // single-quoted, an apostrophe is written as '\'' and % as \%, since cron reads a bare %
        // in a command as a newline.
        QCOMPARE(r.out, "5 7 * * * '/opt/orlavo/orlavo-cli' announce --unattended '" + folder().string()
                            + "/My Sites/\"best\" site'\\''s 100\\%.orl'\n");
        const std::filesystem::path units = folder() / "config" / "systemd" / "user";
        // Either the units folder was never made or it is left empty.
        QVERIFY(!std::filesystem::exists(units) || std::filesystem::is_empty(units));
        QCOMPARE(m_systemctl.calls(), std::vector<std::string>({"[--user][show-environment]"}));
    }

    void wrongCallsAndMissingFiles()
    {
        // Each list is a usage error with exit 2: nothing at all, daily without a time, 24:00 out
        // of range, an unknown "weekly", show with an extra argument, and an unknown option.
        for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
                 {}, {project(), "daily"}, {project(), "daily", "24:00"}, {project(), "weekly"},
                 {project(), "show", "x"}, {"--x"}})
            QCOMPARE(schedule(bad).status, 2);
        // A project path that does not exist fails with status 1 and names that path on err.
        const std::string gone = (folder() / "gone.orl").string();
        const Run r = schedule({gone, "hourly"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.find(gone) != std::string::npos);
        // A project moved away can still have its schedule removed.
        QCOMPARE(schedule({gone, "off"}).status, 0);
    }

    // The user's configuration folder: $XDG_CONFIG_HOME when set.
    void honoursXdgConfigHome()
    {
        // The ScheduleSystem gets an empty config folder as its second member, unlike schedule()
        // below, so the scheduler must take the folder from XDG_CONFIG_HOME; the timer is expected
        // under xdg/systemd/user.
        const QByteArray xdg = QByteArray::fromStdString((folder() / "xdg").string());
        qputenv("XDG_CONFIG_HOME", xdg);
        cli::ScheduleSystem system{QString::fromStdString(m_systemctl.path()), {}, "/c"};
        cli::AnnounceScheduler scheduler(system);
        QVERIFY(scheduler.set(project(), *announce::parseSchedule("hourly")).ok);
        QVERIFY(std::filesystem::exists(folder() / "xdg" / "systemd" / "user"
                                        / (announce::unitBaseName(announce::projectId(project())) + ".timer")));
        // Unset again so the variable does not carry into later slots.
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The window's schedule runs the orlavo-cli that belongs to it: beside
    // it when installed, from the same build tree when run from there, and
    // only else the one on the PATH.
    void theCliOfTheProgramComesBeforeThePath()
    {
        // A stub orlavo-cli in a folder that then becomes the whole PATH, so a PATH lookup can
        // only find this one.
        const std::filesystem::path other = folder() / "elsewhere";
        std::filesystem::create_directories(other);
        const auto executable = [](const std::filesystem::path& file) {
            std::ofstream(file) << "#!/bin/sh\n";
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        };
        executable(other / "orlavo-cli");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(other.string()));
        // From the build's program folder the build's own CLI wins over the PATH. A folder holding
        // an executable orlavo-cli gives that file, and a folder without one falls back to the
        // stub on the PATH.
        QCOMPARE(cli::cliPathFor(QStringLiteral(ORLAVO_PROGRAM_DIR)), std::string(ORLAVO_CLI));
        std::filesystem::create_directories(folder() / "bin");
        executable(folder() / "bin" / "orlavo-cli");
        QCOMPARE(cli::cliPathFor(QString::fromStdString((folder() / "bin").string())), (folder() / "bin" / "orlavo-cli").string());
        QCOMPARE(cli::cliPathFor(QString::fromStdString(folder().string())), (other / "orlavo-cli").string());
        // PATH is restored so later slots see the environment they started with.
        qputenv("PATH", path);
    }

private:
    std::filesystem::path folder() const { return m_dir.path().toStdString(); }
    // The file name holds a double quote, an apostrophe and a percent sign, and its folder a
    // space, so every quoting rule of the systemd and cron writers is exercised.
    std::string project() const { return (folder() / "My Sites" / "\"best\" site's 100%.orl").string(); }

    // Runs the command in-process. Out and err are temporary files read back by capturedText. The
    // context points at the fake systemctl, a config folder inside the test folder and a fixed CLI
    // path that appears in the units, and shares the test's database.
    Run schedule(const std::vector<std::string>& args)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        cli::ScheduleContext context;
        context.system = {QString::fromStdString(m_systemctl.path()), folder() / "config",
                          "/opt/orlavo/orlavo-cli"};
        context.database = &m_database;
        context.out = out;
        context.err = err;
        Run r;
        r.status = cli::runSchedule(args, context);
        r.out = test::capturedText(out);
        r.err = test::capturedText(err);
        return r;
    }

    // Declaration order matters: m_database and m_systemctl are built from m_dir's path, and
    // members are initialised in declaration order, so m_dir must come first.
    QTemporaryDir m_dir;
    store::Database m_database{m_dir.filePath(QStringLiteral("orlavo.db")).toStdString()};
    test::FakeSystemctl m_systemctl{m_dir.path().toStdString()};
};

QTEST_GUILESS_MAIN(TestScheduleCli)
#include "test_schedule_cli.moc"
