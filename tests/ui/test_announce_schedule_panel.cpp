// The schedule's panel: what it shows for a project, and Apply and Remove
// Schedule through a systemctl of the test's own.

#include "core/announce/run_records.h"
#include "core/announce/schedule_units.h"
#include "core/store/database.h"
#include "tests/e2e/fake_systemctl.h"
#include "ui/main_window/announce_schedule_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <fstream>

using namespace orlavo;

class TestAnnounceSchedulePanel : public QObject
{
    Q_OBJECT
private slots:
    // Without setProject the panel has no project file, so Apply stays disabled and the message
    // asks for a save first.
    void untitledProjectsCannotBeScheduled()
    {
        ui::AnnounceSchedulePanel panel(system(), m_database);
        QVERIFY(!child<QPushButton>(panel, "AnnounceScheduleApply")->isEnabled());
        QVERIFY(child<QLabel>(panel, "AnnounceScheduleMessage")->text().startsWith(QStringLiteral("Save the project first")));
    }

    void applyShowsTheScheduleItsTimesAndTheLastRun()
    {
        const QString project = m_dir.filePath(QStringLiteral("site.orl"));
        // A minimal project file with CRLF lines is enough for the panel to take it as a saved
        // project to schedule.
        std::ofstream(project.toStdString()) << "[User Info]\r\nURL=https://example.com/\r\n";
        announce::AnnounceRun run;
        // One finished run is recorded for this project, with exit status 0, a summary and one
        // item for the user. The panel's summary is expected to show these as consecutive lines,
        // the last prefixed "Needs you: ".
        run.id = announce::startRun(m_database, project.toStdString(), 1766000000, false);
        run.endedAt = 1766000010;
        run.status = 0;
        run.summary = "indexnow: sent 2, accepted 2";
        run.needsUser = {"Google: sign in again"};
        announce::endRun(m_database, run);

        ui::AnnounceSchedulePanel panel(system(), m_database);
        panel.setProject(project);
        // No timer is installed for the project yet, so the kind reads "off".
        QCOMPARE(child<QComboBox>(panel, "AnnounceScheduleKind")->currentText(), QStringLiteral("off"));
        const QString summary = child<QPlainTextEdit>(panel, "AnnounceScheduleSummary")->toPlainText();
        QVERIFY2(summary.contains(QStringLiteral("exit status 0\nindexnow: sent 2, accepted 2\nNeeds you: Google: sign in again")),
                 qPrintable(summary));

        // Index 0 is the "daily at" kind, as the check after Apply confirms.
        child<QComboBox>(panel, "AnnounceScheduleKind")->setCurrentIndex(0);
        child<QTimeEdit>(panel, "AnnounceScheduleTime")->setTime(QTime(7, 15));
        QTest::mouseClick(child<QPushButton>(panel, "AnnounceScheduleApply"), Qt::LeftButton);
        // The timer's file name comes from the project's id, so the same project path always maps
        // to the same unit.
        const std::string timer = announce::unitBaseName(announce::projectId(project.toStdString())) + ".timer";
        QVERIFY(std::filesystem::exists(m_dir.filePath(QStringLiteral("config/systemd/user/")).toStdString() + timer));
        const auto calls = m_systemctl.calls();
        // The fake systemctl records each call as its bracketed arguments, so the enable call must
        // carry --user and the timer name.
        QVERIFY(std::find(calls.begin(), calls.end(), "[--user][enable][" + timer + "]") != calls.end());
        QCOMPARE(child<QComboBox>(panel, "AnnounceScheduleKind")->currentText(), QStringLiteral("daily at"));
        QCOMPARE(child<QTimeEdit>(panel, "AnnounceScheduleTime")->time(), QTime(7, 15));
        bool nextShown = false;
        // The next-run text is looked for in every label, since the test does not name the one
        // that holds it.
        for (const QLabel* l : panel.findChildren<QLabel*>())
            nextShown = nextShown || l->text() == QStringLiteral("Fri 2026-12-18 06:30:00 UTC");
        QVERIFY(nextShown);

        // The project file moved away: the panel offers to remove its schedule.
        QVERIFY(QFile::remove(project));
        // refresh() checks the project file again; once it is gone, the Remove button shows and
        // the message names the missing path.
        panel.refresh();
        QVERIFY(!child<QPushButton>(panel, "AnnounceScheduleRemove")->isHidden());
        QVERIFY(child<QLabel>(panel, "AnnounceScheduleMessage")->text().contains(project));
        QTest::mouseClick(child<QPushButton>(panel, "AnnounceScheduleRemove"), Qt::LeftButton);
        QVERIFY(!std::filesystem::exists(m_dir.filePath(QStringLiteral("config/systemd/user/")).toStdString() + timer));
        QCOMPARE(child<QComboBox>(panel, "AnnounceScheduleKind")->currentText(), QStringLiteral("off"));
    }

private:
    // qFatal stops the run with the missing name, instead of a null pointer failing later in the
    // test.
    template <class T>
    static T* child(QWidget& panel, const char* name)
    {
        T* found = panel.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    cli::ScheduleSystem system() const
    {
        // The fake systemctl's path, a config root inside the temporary folder (so units land in
        // m_dir/config/systemd/user), and a fixed program path the panel is given for the units.
        return {QString::fromStdString(m_systemctl.path()), m_dir.filePath(QStringLiteral("config")).toStdString(),
                "/opt/orlavo/orlavo-cli"};
    }

    // Members are built in declaration order: m_dir must exist before m_systemctl, which is made
    // in its folder.
    QTemporaryDir m_dir;
    store::Database m_database{store::Database::InMemory{"test.db"}};
    test::FakeSystemctl m_systemctl{m_dir.path().toStdString()};
};

QTEST_MAIN(TestAnnounceSchedulePanel)
#include "test_announce_schedule_panel.moc"
