// The Tools windows that reach the network come from a plug-in: the program
// starts without the network libraries and loads them when such a window
// first opens. A missing or broken plug-in gives an error box, nothing else.
#include "net/google_secret_store.h"
#include "tests/e2e/window_fakes.h"
#include "tests/ui/recording_opener.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/main_window/main_window.h"
#include "core/store/database.h"
#include "ui/workspace/tools_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestToolsPlugin : public QObject
{
    Q_OBJECT

private slots:
    void programStartsWithoutTheNetworkLibraries()
    {
        // The dynamic loader lists what the program needs, without running it.
        QProcess loader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With LD_TRACE_LOADED_OBJECTS set, the glibc dynamic loader prints the shared libraries
        // the program needs and exits before main runs.
        environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        loader.setProcessEnvironment(environment);
        loader.start(QStringLiteral(ORLAVO_PROGRAM_DIR "/orlavo2000"), {});
        QVERIFY(loader.waitForFinished(30000));
        const QByteArray needed = loader.readAllStandardOutput();
        // Qt Widgets must appear in the listing, which shows the listing worked; the three
        // network-side libraries must not.
        QVERIFY2(needed.contains("libQt6Widgets"), needed.constData());
        for (const char* library : {"libQt6Network", "libqt6keychain", "libgumbo"})
            QVERIFY2(!needed.contains(library), library);
    }

    void pluginMakesTheWindows()
    {
        QString error;
        // On failure this returns null and fills error, which the QVERIFY2 below prints.
        orlavo::ui::ToolsWindows* tools =
            orlavo::ui::loadToolsWindows(QStringLiteral(ORLAVO_PROGRAM_DIR), error);
        QVERIFY2(tools, qPrintable(error));

        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        QStringList announced;
        int edits = 0;
        orlavo::store::Database database(dir.filePath(QStringLiteral("orlavo.db")).toStdString());
        // Designated initializers must follow the order of the members in ToolsLinks. The
        // callbacks write to locals: edits counts edits to the IndexNow settings, and announced
        // holds the pages passed on.
        const orlavo::ui::ToolsLinks links{
            .dialogs = dialogs,
            .opener = opener,
            .siteUrl = [] { return QStringLiteral("https://example.com/"); },
            .projectFolder = [] { return QString(); },
            .projectFile = [] { return QString(); },
            .sitemap = [] { return QString(); },
            .indexNowSettingsEdited = [&edits] { ++edits; },
            .googleSettingsEdited = [] {},
            .announceWithIndexNow = [&announced](const QStringList& pages) { announced = pages; },
            .inspectWithGoogle = [](const QStringList&) {},
            .database = database,
            .googleEndpoints = {},
            .makeSecretStore = orlavo::net::makeMemoryStore,
            .googleSignInFileNote = QString()};
        QWidget parent;

        // The workspace is parented to parent but stays a window of its own, as the isWindow check
        // below requires.
        orlavo::ui::Workspace* workspace = tools->makeWorkspace(links, &parent);
        QVERIFY(workspace);
        QCOMPARE(workspace->widget()->parentWidget(), &parent);
        QVERIFY(workspace->widget()->isWindow());
        orlavo::ui::IndexNowTool& indexNow = workspace->indexNow();
        QVERIFY(workspace->widget()->isAncestorOf(indexNow.widget()));
        orlavo::indexnow::ProjectSettings settings;
        // The settings are written and read back through the tool, and the key must come back
        // unchanged.
        settings.Key = "0123456789abcdef0123456789abcdef";
        indexNow.setSettings(settings);
        QCOMPARE(indexNow.settings().Key, settings.Key);
        // What the user edits reaches the main window's callback.
        QTest::keyClicks(indexNow.widget()->findChild<QWidget*>(QStringLiteral("KeyEdit")),
                         QStringLiteral("0"));
        QVERIFY(edits > 0);

        QVERIFY(workspace->widget()->findChild<QWidget*>(QStringLiteral("SiteCheckWindow")));
        QVERIFY(workspace->widget()->isAncestorOf(workspace->google().widget()));
    }

    void aMissingOrBrokenPluginSaysWhy_data()
    {
        // The "missing" row has an empty file, and no plug-in file is written for it.
        QTest::addColumn<QByteArray>("file"); // empty: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("is missing");
        QTest::newRow("not a library") << QByteArray("not a library")
                                       << QStringLiteral("could not be loaded from");
    }

    void aMissingOrBrokenPluginSaysWhy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString programDir = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(programDir));
        if (!file.isEmpty()) {
            // The file takes the plug-in's own name, so "not a library" is found there but fails
            // to load.
            QFile plugin(programDir + u'/' + QLatin1String(orlavo::ui::ToolsPluginFile));
            QVERIFY(plugin.open(QIODevice::WriteOnly));
            QCOMPARE(plugin.write(file), file.size());
        }

        ScriptedDialogs dialogs;
        orlavo::test::NoOpener opener;
        orlavo::test::ManualTicks ticks;
        // programDir points at the temporary bin folder, so the plug-in is looked up there.
        orlavo::ui::MainWindow form({.dialogs = dialogs,
                                     .opener = opener,
                                     .ticks = ticks,
                                     .browserPane = {.programDir = programDir}});
        form.show();
        // Errors are cleared before each command, so each command that needs the plug-in must give
        // exactly one error box. This also covers commands triggered after an earlier failure.
        for (const char* command : {"SiteWorkspace1", "IndexNow1", "SiteCheck1", "GoogleSearchConsole1", "RunReport1", "RunHistory1"}) {
            dialogs.errors.clear();
            form.findChild<QAction*>(QLatin1String(command))->trigger();
            QCOMPARE(dialogs.errors.size(), 1);
            QVERIFY2(dialogs.errors.front().contains(expected), qPrintable(dialogs.errors.front()));
        }
        // The window goes on working: File commands still do.
        const QString path = dir.filePath(QStringLiteral("kept.orl"));
        dialogs.fileAnswers << path;
        // The scripted dialog answers with path; a saved file shows the window still works after
        // the failed loads.
        QVERIFY(form.saveProjectAs());
        QVERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(TestToolsPlugin)
#include "test_tools_plugin.moc"
