// The program's command line: a project to open at start, --help, --version,
// and a project opened from outside as File > Open opens it.
#include "app/command_line.h"
#include "main_window_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using orlavo::app::CommandLine;
using orlavo::app::parseCommandLine;

// The enum must be a registered metatype to serve as a QTest data column.
Q_DECLARE_METATYPE(CommandLine::Kind)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Kind>("kind");
        QTest::addColumn<QString>("file");
        using K = CommandLine::Kind;
        // "--" ends options, so "-x.orl" after it is a file name. A help option anywhere wins over
        // a file, which is then dropped. Two files and an empty name are both errors.
        QTest::newRow("nothing") << QStringList{} << K::Run << QString();
        QTest::newRow("a project") << QStringList{"site.orl"} << K::Run << "site.orl";
        QTest::newRow("a name with blanks") << QStringList{"/tmp/my site.orl"} << K::Run << "/tmp/my site.orl";
        QTest::newRow("a name like an option, after --") << QStringList{"--", "-x.orl"} << K::Run << "-x.orl";
        QTest::newRow("--help") << QStringList{"--help"} << K::Help << QString();
        QTest::newRow("-h after a file") << QStringList{"site.orl", "-h"} << K::Help << QString();
        QTest::newRow("--version") << QStringList{"--version"} << K::Version << QString();
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << K::Error << QString();
        QTest::newRow("two projects") << QStringList{"a.orl", "b.orl"} << K::Error << QString();
        QTest::newRow("an empty name") << QStringList{""} << K::Error << QString();
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Kind, kind);
        QFETCH(QString, file);
        // A program name is put first, as argv[0] would be. The error text starts with it and
        // repeats it in the usage line, so the checks expect "orlavo2000".
        arguments.prepend(QStringLiteral("orlavo2000"));
        const CommandLine line = parseCommandLine(arguments);
        QCOMPARE(line.kind, kind);
        QCOMPARE(line.projectFile, file);
        if (kind == CommandLine::Kind::Error)
            QVERIFY2(line.message.startsWith(QStringLiteral("orlavo2000: "))
                         && line.message.contains(QStringLiteral("Usage: orlavo2000 [FILE.orl]")),
                     qPrintable(line.message));
        // Only the start of the version text is checked, so any 1.x version passes.
        if (kind == CommandLine::Kind::Version)
            QVERIFY(line.message.startsWith(QStringLiteral("Orlavo 2000 1.")));
    }

    // A project named from outside opens as File > Open opens it; a relative
    // name is taken from the current folder, and the caption shows the file.
    void aProjectFromOutsideOpensAsOpenDoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("garden.orl"));
        {
            // The first window saves the project through Save As with a scripted file name. It is
            // destroyed at the end of this block, so the second window starts with nothing typed.
            MainWindowHarness h;
            h.edit("Company")->setText(QStringLiteral("Sample Company"));
            h.checkBox(7)->click();
            h.dialogs.fileAnswers << path;
            h.action("SaveAs1")->trigger();
        }
        const QString before = QDir::currentPath();
        // The relative name resolves against the current folder. The folder is restored right
        // after opening so later tests do not depend on it.
        QVERIFY(QDir::setCurrent(dir.path()));
        MainWindowHarness h;
        h.window->openProjectFile(QStringLiteral("garden.orl"));
        QDir::setCurrent(before);

        QCOMPARE(h.edit("Company")->text(), QStringLiteral("Sample Company"));
        QVERIFY(h.checkBox(7)->isChecked() && h.selected(7));
        // The stored name is the absolute path, while the caption shows only the file name. Save
        // is disabled because nothing has changed since the open.
        QCOMPARE(QString::fromStdString(h.window->state().projectFileName), path);
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - garden.orl"));
        QVERIFY(!h.saveEnabled());
        QVERIFY(h.dialogs.errors.isEmpty());
    }

    // A file that cannot be read gives Open's error and changes nothing.
    void aProjectThatCannotBeReadGivesOpensError()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        h.edit("City")->setText(QStringLiteral("Sampleton"));
        // A folder cannot be read as a project. Open's error quotes the path, and the typed city
        // and the plain caption are left as they were.
        h.window->openProjectFile(dir.path());  // a folder
        QCOMPARE(h.dialogs.errors, QStringList{QStringLiteral("Unable to read \"%1\".").arg(dir.path())});
        QCOMPARE(h.edit("City")->text(), QStringLiteral("Sampleton"));
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000"));
    }
};

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
