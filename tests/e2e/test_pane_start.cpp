// When the browser pane cannot start: plug-in missing or unloadable, or the
// program running as root with the sandbox on. The error box says why, no run
// starts, and the profile with its unsaved changes stays, still usable.
#include "tests/e2e/loopback_server.h"
#include "tests/e2e/window_fakes.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/main_window/browser_pane_setup.h"
#include "ui/widgets/field_text.h"
#include "ui/main_window/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using orlavo::ui::BrowserPaneSetup;

namespace {

// Whether this process has the browser engine's library mapped.
bool webEngineLoaded()
{
    // The whole memory map is read and searched as raw bytes, so any mapped file whose path holds
    // the library name counts; if the map cannot be opened, the result is false, the same as not
    // loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Gives true only when the file opened for writing and every byte went out; a failed open or a
// short write gives false, which the callers turn into a failed check.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Covers refusals before any pane exists, the rule for root and the sandbox, how the environment
// is read for that rule, and the order in which the plug-in is looked for.
class TestPaneStart : public QObject
{
    Q_OBJECT

private slots:
    // "empty" swaps in a fresh bin folder with nothing in it, so no plug-in is found; "garbage"
    // puts a text file under the plug-in's name there, so the file is found but fails to load; the
    // empty value keeps the built folder, where the plug-in exists, and sets root so the sandbox
    // rule refuses.
    void errorBoxAndNoRun_data()
    {
        QTest::addColumn<QString>("programDir");  // empty: the built program's folder
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("expected");     // in the error text
        QTest::newRow("plug-in missing") << QStringLiteral("empty") << false << QStringLiteral("is missing");
        QTest::newRow("plug-in not a library")
            << QStringLiteral("garbage") << false << QStringLiteral("could not be loaded from");
        QTest::newRow("root with the sandbox on")
            << QString() << true << QStringLiteral("start it again as a normal user");
    }

    void errorBoxAndNoRun()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, root);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        // The setup starts from the built program's folder with the sandbox taken as on; only the
        // root flag comes straight from the row.
        BrowserPaneSetup setup{.programDir = QStringLiteral(ORLAVO_PROGRAM_DIR),
                               .runningAsRoot = root,
                               .sandboxOffByEnvironment = false};
        // Any non-empty row value replaces the folder with a new bin folder inside the temporary
        // directory, created before the window looks there.
        if (!programDir.isEmpty()) {
            setup.programDir = dir.filePath(QStringLiteral("bin"));
            QVERIFY(QDir().mkpath(setup.programDir));
            if (programDir == QLatin1String("garbage"))
                QVERIFY(writeFile(setup.programDir + u'/' + QLatin1String(orlavo::ui::BrowserPluginFile),
                                  "not a library"));
        }

        ScriptedDialogs dialogs;
        orlavo::test::NoOpener opener;
        orlavo::test::ManualTicks ticks(1000);
        // The engines' host is a local address on refusedPort(), so no part of the test depends on
        // a server answering.
        const std::string refused = "127.0.0.1:" + std::to_string(orlavo::test::refusedPort());
        orlavo::ui::MainWindow form({.dialogs = dialogs,
                                     .opener = opener,
                                     .ticks = ticks,
                                     .hosts = orlavo::test::hostsAt(refused),
                                     .browserPane = setup});
        form.show();
        // Filling in the URL and ticking the first engine makes Submit need a pane and leaves
        // unsaved changes, seen as Save enabled; the profile copied below is what the failed
        // Submit must leave as it was.
        auto* url = form.findChild<QWidget*>(QStringLiteral("URL"));
        orlavo::ui::setFieldText(url, QStringLiteral("http://www.example.com/"));
        form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
        QAction* save = form.findChild<QAction*>(QStringLiteral("Save1"));
        QVERIFY(save->isEnabled());
        const orlavo::Profile before = form.currentProfile();

        auto* submit = form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
        QTest::mouseClick(submit, Qt::LeftButton);
        // One click gives exactly one error box, and its text must hold the row's expected phrase;
        // the full text is printed when it does not.
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(dialogs.errors.front().contains(expected), qPrintable(dialogs.errors.front()));
        // No run: Submit still offered, Stop not, nothing loading, no pane.
        QVERIFY(submit->isEnabled());
        QVERIFY(!form.findChild<QToolButton*>(QStringLiteral("SpeedButton5"))->isEnabled());
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label18"))->text(), QStringLiteral("none"));
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("WebBrowser1")));
        // No row may leave the browser engine's library mapped, the unloadable plug-in included.
        QVERIFY(!webEngineLoaded());
        // The profile and its unsaved changes stay; the timer's tick is harmless.
        QCOMPARE(form.currentProfile(), before);
        QVERIFY(save->isEnabled());
        // onRunTick is called by hand while no run exists; the later error count of exactly two
        // shows it raised no box of its own.
        form.onRunTick();

        // Each Submit asks again, and File commands keep working.
        QTest::mouseClick(submit, Qt::LeftButton);
        // A second click gives a second box, so the start problem is checked again on each Submit
        // rather than remembered.
        QCOMPARE(dialogs.errors.size(), 2);
        const QString path = dir.filePath(QStringLiteral("kept.orl"));
        // The scripted file dialog answers with a path in the temporary folder; saving there must
        // write the file and clear the unsaved mark, which turns Save off.
        dialogs.fileAnswers << path;
        QVERIFY(form.saveProjectAs());
        QVERIFY(QFile::exists(path));
        QVERIFY(!save->isEnabled());
    }

    // Without a ticked engine Submit needs no pane, so nothing can fail.
    void submitWithNothingTickedAsksNothing()
    {
        ScriptedDialogs dialogs;
        orlavo::test::NoOpener opener;
        orlavo::test::ManualTicks ticks(1000);
        orlavo::ui::MainWindow form({.dialogs = dialogs,
                                     .opener = opener,
                                     .ticks = ticks,
                                     .browserPane = {.programDir = QStringLiteral("/nonexistent")}});
        // No engine is ticked and the program folder does not exist, yet no error box may appear,
        // because this Submit needs no pane.
        form.submit();
        QVERIFY(dialogs.errors.isEmpty());
    }

    // As root the pane starts only where the environment turned the sandbox off.
    void rootNeedsTheSandboxOffByTheEnvironment()
    {
        // An empty text means the pane may start: not root gives empty, root alone gives a
        // problem, and root with the sandbox off by the environment gives empty again.
        QVERIFY(orlavo::ui::browserPaneStartProblem({.programDir = {}, .runningAsRoot = false}).isEmpty());
        QVERIFY(!orlavo::ui::browserPaneStartProblem({.programDir = {}, .runningAsRoot = true}).isEmpty());
        QVERIFY(orlavo::ui::browserPaneStartProblem(
                    {.programDir = {}, .runningAsRoot = true, .sandboxOffByEnvironment = true})
                    .isEmpty());
    }

    void sandboxOffByEnvironment_data()
    {
        // A null QByteArray means the variable is unset, which is distinct from being set to an
        // empty value.
        QTest::addColumn<QByteArray>("disable");  // QTWEBENGINE_DISABLE_SANDBOX; null: unset
        QTest::addColumn<QByteArray>("flags");    // QTWEBENGINE_CHROMIUM_FLAGS; null: unset
        QTest::addColumn<bool>("off");
        QTest::newRow("neither") << QByteArray() << QByteArray() << false;
        QTest::newRow("disable set") << QByteArray("1") << QByteArray() << true;
        QTest::newRow("flag among others")
            << QByteArray() << QByteArray("--disable-gpu --no-sandbox --no-first-run") << true;
        QTest::newRow("other flags only") << QByteArray() << QByteArray("--disable-gpu") << false;
        // "--no-sandboxing" must not count, so the flag is matched as a whole flag among
        // space-separated ones, not as a prefix.
        QTest::newRow("longer flag") << QByteArray() << QByteArray("--no-sandboxing") << false;
    }

    void sandboxOffByEnvironment()
    {
        QFETCH(QByteArray, disable);
        QFETCH(QByteArray, flags);
        QFETCH(bool, off);
        const char* disableName = "QTWEBENGINE_DISABLE_SANDBOX";
        const char* flagsName = "QTWEBENGINE_CHROMIUM_FLAGS";
        // Each row sets or clears both variables before forThisProgram reads the environment, so
        // no row's values carry over into the next.
        disable.isNull() ? qunsetenv(disableName) : qputenv(disableName, disable);
        flags.isNull() ? qunsetenv(flagsName) : qputenv(flagsName, flags);
        QCOMPARE(BrowserPaneSetup::forThisProgram().sandboxOffByEnvironment, off);
    }

    // One lookup for the build tree and an installed program: beside the
    // program first, else at the installed place relative to it.
    void findsThePlugInBesideOrInstalled()
    {
        QTemporaryDir prefix;
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        const QString file = QLatin1String(orlavo::ui::BrowserPluginFile);
        // The installed path is bin joined to the relative plug-in folder and cleaned, so its ".."
        // parts resolve; the result must equal what findBrowserPlugin returns, character for
        // character.
        const QString installed = QDir::cleanPath(
            bin + QLatin1String("/" ORLAVO_PLUGIN_DIR_FROM_PROGRAM "/") + file);
        QVERIFY(QDir().mkpath(bin));
        // With neither place holding the file, the lookup gives an empty string.
        QVERIFY(orlavo::ui::findBrowserPlugin(bin).isEmpty());
        QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
        QVERIFY(writeFile(installed, "x"));
        QCOMPARE(orlavo::ui::findBrowserPlugin(bin), installed);
        // Once a file is also beside the program, that one wins over the installed one.
        QVERIFY(writeFile(bin + u'/' + file, "x"));
        QCOMPARE(orlavo::ui::findBrowserPlugin(bin), bin + u'/' + file);
        // The built program's folder must give a real file through the same lookup.
        QVERIFY(QFileInfo(orlavo::ui::findBrowserPlugin(QStringLiteral(ORLAVO_PROGRAM_DIR))).isFile());
    }
};

QTEST_MAIN(TestPaneStart)
#include "test_pane_start.moc"
