// New, Open, Save, Save As, the caption and the modified mark.
#include "main_window_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <filesystem>

#include <unistd.h>

using orlavo::ui::SaveChangesAnswer;

namespace {
// Fills the profile as a user would: fields, ticks and picks.
void fillProfile(MainWindowHarness& h)
{
    // The leading spaces and the query characters in the URL are values the save and reopen must
    // give back as they are.
    h.edit("Company")->setText(QStringLiteral("  Sample Company"));
    h.edit("Email")->setText(QStringLiteral("ann@example.org"));
    h.edit("URL")->setText(QStringLiteral("http://example.org/?a=1&b=2"));
    h.combo("Country_ID")->setEditText(QStringLiteral("UK"));
    // The line feed typed here comes out of the profile as CR LF, as the check after filling
    // shows.
    h.find<QPlainTextEdit>(QStringLiteral("KeyWords"))->setPlainText(QStringLiteral("seeds\ntools"));
    // Engines 3, 21 and 29 have pickers; engine 1 has none.
    for (int n : {1, 3, 21, 29})
        h.checkBox(n)->click();
    h.pick("Excite_Lang", 2);
    h.pick("AllDeal_Cat", 3);
    h.pick("MSN_Cat", 5);
    h.combo("TotalSeek_Cat")->setEditText(QStringLiteral("typed category"));
}

// Returns an empty string when the file cannot be opened, so a contains() check on it simply
// fails.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void saveThenOpenGivesBackTheProfile()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        fillProfile(h);
        // Taken before saving so the reopened profile can be compared with it as a whole.
        const orlavo::Profile saved = h.window->currentProfile();
        QCOMPARE(saved.KeyWords, std::string("seeds\r\ntools"));

        // Untitled Save asks for a name; a name without extension gets ".orl".
        h.dialogs.fileAnswers << dir.filePath(QStringLiteral("garden"));
        h.action("Save1")->trigger();
        const QString path = dir.filePath(QStringLiteral("garden.orl"));
        QVERIFY(QFile::exists(path));
        // The caption shows the file name only, without its folder.
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - garden.orl"));
        QCOMPARE(QString::fromStdString(h.window->state().projectFileName), path);
        QVERIFY(!h.saveEnabled());

        h.action("New1")->trigger();  // clean: nothing is asked
        QCOMPARE(h.dialogs.saveQuestions, 0);
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000"));
        QVERIFY(h.edit("Company")->text().isEmpty());
        QVERIFY(!h.checkBox(1)->isChecked() && !h.selected(1));
        QCOMPARE(h.window->currentProfile().MSNCategoryID, saved.MSNCategoryID);  // New keeps codes

        h.checkBox(3)->click();  // an option box showing pickers is emptied by Open
        // The tick made the profile modified, so Open asks first: Discard answers the question,
        // then the path answers the file dialog.
        h.dialogs.saveAnswers << SaveChangesAnswer::Discard;
        h.dialogs.fileAnswers << path;
        h.action("Open1")->trigger();
        // The whole profile must match, and each window check box's selected flag must follow the
        // tick read back from the file.
        QCOMPARE(h.window->currentProfile(), saved);
        for (int n = 1; n <= 32; ++n)
            QCOMPARE(h.selected(n), saved.ticks[n]);
        QVERIFY(!h.saveEnabled());
        QVERIFY(h.combo("Excite_Lang")->isHidden());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - garden.orl"));
        QCOMPARE(h.dialogs.unanswered, 0);
    }

    void longTextsAreKeptWhole()
    {
        MainWindowHarness h;
        // The 40000 characters show that no field cuts a text at a fixed length.
        const QString longText(40000, QLatin1Char('k'));
        h.edit("Company")->setText(longText);
        h.combo("Country")->setEditText(longText);
        h.combo("Excite_Cat")->setEditText(longText);
        const orlavo::Profile profile = h.window->currentProfile();
        QCOMPARE(profile.Company.size(), std::size_t(40000));
        QCOMPARE(profile.Country.size(), std::size_t(40000));
        QCOMPARE(profile.Excite_Cat.size(), std::size_t(40000));
    }

    void fileDialogsStartInStartDirAndOfferTheLastName()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        // Every file dialog must start in this folder, whatever was saved or opened before.
        const QString startDir = QString::fromStdString(h.window->state().startFolder);
        const QString first = dir.filePath(QStringLiteral("one.orl"));
        // One name and then two cancels, answering the three dialogs below in order.
        h.dialogs.fileAnswers << first << QString() << QString();
        h.action("SaveAs1")->trigger();
        h.action("SaveAs1")->trigger();  // cancelled
        h.action("Open1")->trigger();    // cancelled

        QCOMPARE(h.dialogs.fileRequests.size(), 3);
        for (const auto& request : h.dialogs.fileRequests) {
            QCOMPARE(request.folder, startDir);
            QCOMPARE(request.filter, QStringLiteral("Orlavo Files (*.orl)"));
            QCOMPARE(request.defaultSuffix, QStringLiteral("orl"));
        }
        using Kind = orlavo::ui::FileDialogRequest::Kind;
        QCOMPARE(h.dialogs.fileRequests[0].kind, Kind::Save);
        QCOMPARE(h.dialogs.fileRequests[0].fileName, QString());
        QCOMPARE(h.dialogs.fileRequests[1].fileName, first);  // offered again
        QCOMPARE(h.dialogs.fileRequests[2].kind, Kind::Open);
        QCOMPARE(h.dialogs.fileRequests[2].fileName, QString());  // each dialog its own
    }

    // After a successful Save As, a cancelled Save As or Open leaves the profile, title, file name
    // and modified mark as they were.
    void cancelledDialogsChangeNothing()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        h.dialogs.fileAnswers << dir.filePath(QStringLiteral("kept.orl"));
        h.action("SaveAs1")->trigger();
        h.edit("City")->setText(QStringLiteral("Sampleton"));
        const orlavo::Profile before = h.window->currentProfile();

        h.dialogs.fileAnswers << QString() << QString();
        // The City edit makes Open ask before its file dialog; Discard lets it reach the dialog,
        // which is then cancelled.
        h.dialogs.saveAnswers << SaveChangesAnswer::Discard;
        h.action("SaveAs1")->trigger();
        h.action("Open1")->trigger();
        QCOMPARE(h.window->currentProfile(), before);
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - kept.orl"));
        QCOMPARE(QString::fromStdString(h.window->state().projectFileName), dir.filePath("kept.orl"));
        QVERIFY(h.saveEnabled());
    }

    void saveOnATitledProfileWritesWithoutADialog()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        const QString path = dir.filePath(QStringLiteral("site.orl"));
        h.dialogs.fileAnswers << path;
        h.action("SaveAs1")->trigger();

        h.edit("Title")->setText(QStringLiteral("x"));
        h.edit("Title")->clear();  // deleting again leaves Save enabled
        QVERIFY(h.saveEnabled());
        // A category is picked so the written file can be checked for the text of the picked item.
        h.pick("Jayde_Cat", 4);
        h.action("Save1")->trigger();
        // Only the earlier Save As asked for a file; Save on a titled profile writes to the known
        // path.
        QCOMPARE(h.dialogs.fileRequests.size(), 1);
        QVERIFY(!h.saveEnabled());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - site.orl"));
        QVERIFY(readAll(path).contains(QStringLiteral("[Jayde]\r\nCategory=")
                                       + h.combo("Jayde_Cat")->itemText(4)));
    }

    void failedWriteShowsTheErrorAndKeepsTheTitle()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        const QString good = dir.filePath(QStringLiteral("good.orl"));
        h.dialogs.fileAnswers << good;
        h.action("SaveAs1")->trigger();

        h.edit("Zip")->setText(QStringLiteral("AB1"));
        // A path inside a folder that does not exist makes the write fail.
        const QString bad = dir.filePath(QStringLiteral("missing folder/bad.orl"));
        h.dialogs.fileAnswers << bad;
        h.action("SaveAs1")->trigger();
        // There is exactly one error, naming the path in quotes, and the title and file name stay
        // on the good file.
        QCOMPARE(h.dialogs.errors, QStringList{QStringLiteral("Unable to write to \"") + bad + "\"."});
        QVERIFY(h.saveEnabled());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - good.orl"));
        QCOMPARE(QString::fromStdString(h.window->state().projectFileName), good);

        // A later Save goes to the file that is still the title, without a dialog.
        h.action("Save1")->trigger();
        QCOMPARE(h.dialogs.fileRequests.size(), 2);
        QVERIFY(readAll(good).contains(QStringLiteral("Zip=AB1")));
        QVERIFY(!h.saveEnabled());
    }

    void saveToAReadOnlyFileShowsTheError()
    {
        // The effective user id is checked because root ignores file permissions, so the write
        // would succeed and the case would not test the error.
        if (geteuid() == 0)
            QSKIP("root writes read-only files; test_file_commands_unprivileged runs this "
                  "case as an unprivileged user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.orl"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Other]\r\nKey=1\r\n");
        }
        // The file is made read-only and its folder unwritable, so the write can neither change
        // the file nor replace it with a new file in the folder.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        MainWindowHarness h;
        h.edit("Street")->setText(QStringLiteral("1 Sample Street"));
        h.dialogs.fileAnswers << path;
        h.action("SaveAs1")->trigger();
        // The folder's write permission is restored right after, so the temporary folder can be
        // removed at the end.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        QCOMPARE(h.dialogs.errors, QStringList{QStringLiteral("Unable to write to \"") + path + "\"."});
        // The old content of the file is still there unchanged.
        QCOMPARE(readAll(path), QStringLiteral("[Other]\r\nKey=1\r\n"));
        QVERIFY(h.saveEnabled());
        // The failed Save As leaves the profile untitled.
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000"));
    }

    void openingANameThatDoesNotExistGivesAnEmptyTitledProfile()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        h.checkBox(5)->click();
        h.edit("Fax")->setText(QStringLiteral("123"));
        h.dialogs.saveAnswers << SaveChangesAnswer::Discard;
        h.dialogs.fileAnswers << dir.filePath(QStringLiteral("new.orl"));
        // Opening a name that does not exist is no error: the profile is emptied, titled with that
        // name and left unmodified.
        h.action("Open1")->trigger();
        QVERIFY(h.dialogs.errors.isEmpty());
        QVERIFY(h.edit("Fax")->text().isEmpty());
        QVERIFY(!h.checkBox(5)->isChecked() && !h.selected(5));
        QVERIFY(!h.saveEnabled());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - new.orl"));
    }

    // "[*]" means something to the window system's title; the caption keeps it as named.
    void captionShowsTheFileNameAsItIs()
    {
        QTemporaryDir dir;
        MainWindowHarness h;
        h.window->show();
        h.dialogs.fileAnswers << dir.filePath(QStringLiteral("a[*]b.orl"));
        h.action("Open1")->trigger();
        QCOMPARE(h.window->windowHandle()->title(), QStringLiteral("Orlavo 2000 - a[*]b.orl"));
    }

    void anUnreadableFileIsReportedAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("folder.orl"));  // exists, not a file
        QVERIFY(QDir().mkdir(folder));
        const QString huge = dir.filePath(QStringLiteral("huge.orl"));  // sparse, 100 GB
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(100) * 1000 * 1000 * 1000));
        }
        const QString picture = dir.filePath(QStringLiteral("picture.orl"));
        {
            QFile file(picture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The length is given as 13 because the bytes include a zero, where a C string would
            // stop.
            file.write(QByteArray("GIF89a\0\x01[x]\r\n", 13));
        }
        // Each unreadable file gets its own message; a folder named like a project file gives the
        // read error.
        const struct
        {
            QString path;
            QString error;
        } cases[] = {
            {folder, QStringLiteral("Unable to read \"") + folder + "\"."},
            {picture, '"' + picture + QStringLiteral("\" is not an Orlavo project file.")},
            {huge, '"' + huge + QStringLiteral("\" is too large to be an Orlavo project file.")},
        };
        for (const auto& c : cases) {
            // Each case gets a fresh window, so each starts with one edit and no earlier errors.
            MainWindowHarness h;
            h.edit("Phone")->setText(QStringLiteral("555"));
            const orlavo::Profile before = h.window->currentProfile();
            // The Phone edit makes Open ask first, and Discard lets it go on to the file.
            h.dialogs.saveAnswers << SaveChangesAnswer::Discard;
            h.dialogs.fileAnswers << c.path;
            h.action("Open1")->trigger();
            QCOMPARE(h.dialogs.errors, QStringList{c.error});
            // On a failed open the current profile is kept, the title stays untitled and the
            // profile stays modified.
            QCOMPARE(h.window->currentProfile(), before);
            QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000"));
            QVERIFY(h.saveEnabled());
        }
    }

    // The question before New, Open and closing drops unsaved changes.
    void unsavedChangesAreNotDroppedSilently_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");      // -1: the profile is clean, nothing is asked
        QTest::addColumn<bool>("saveWorks");  // the Save answer's write succeeds
        QTest::addColumn<bool>("proceeds");
        // Each command gets five rows, and both a Cancel answer and a Save whose write fails must
        // stop the command.
        const int save = int(SaveChangesAnswer::Save), discard = int(SaveChangesAnswer::Discard),
                  cancel = int(SaveChangesAnswer::Cancel);
        for (const char* command : {"New", "Open", "Close"}) {
            QTest::addRow("%s, clean", command) << command << -1 << true << true;
            QTest::addRow("%s, discard", command) << command << discard << true << true;
            QTest::addRow("%s, cancel", command) << command << cancel << true << false;
            QTest::addRow("%s, save", command) << command << save << true << true;
            QTest::addRow("%s, save fails", command) << command << save << false << false;
        }
    }

    void unsavedChangesAreNotDroppedSilently()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, proceeds);
        QTemporaryDir dir;
        MainWindowHarness h;
        const QString titled = dir.filePath(QStringLiteral("titled.orl"));
        // A path under a folder that does not exist makes every save to it fail, which leaves the
        // profile untitled.
        const QString target = saveWorks ? titled : dir.filePath(QStringLiteral("no/such.orl"));
        h.dialogs.fileAnswers << target;
        h.action("SaveAs1")->trigger();  // titles the profile when the path works
        // The State edit makes the profile modified. Without an edit the profile is clean only
        // when the Save As worked.
        if (answer >= 0)
            h.edit("State")->setText(QStringLiteral("Sampleshire"));
        else
            QVERIFY(!h.saveEnabled() || !saveWorks);
        if (answer < 0 && !saveWorks)
            return;
        // Errors from the Save As above are cleared, so only errors raised by the command are
        // counted.
        h.dialogs.errors.clear();

        if (answer >= 0)
            h.dialogs.saveAnswers << SaveChangesAnswer(answer);
        // When the save must fail, the profile is untitled, so the Save answer opens a file
        // dialog, which is given the bad path again.
        if (answer == int(SaveChangesAnswer::Save) && !saveWorks)
            h.dialogs.fileAnswers << target;  // untitled: Save asks for a name again
        const QString opened = dir.filePath(QStringLiteral("opened.orl"));
        // Open shows its file dialog only when it gets past the question.
        if (command == QStringLiteral("Open") && proceeds)
            h.dialogs.fileAnswers << opened;

        // closed keeps the result of close(), which is true only when the window accepted closing;
        // for New and Open it stays false.
        bool closed = false;
        if (command == QStringLiteral("New"))
            h.action("New1")->trigger();
        else if (command == QStringLiteral("Open"))
            h.action("Open1")->trigger();
        else
            closed = h.window->close();

        // The question comes up exactly once when the profile was modified, and never when it was
        // clean.
        QCOMPARE(h.dialogs.saveQuestions, answer >= 0 ? 1 : 0);
        QCOMPARE(h.dialogs.unanswered, 0);
        // Every file answer prepared was used, so no expected file dialog was skipped.
        QVERIFY(h.dialogs.fileAnswers.isEmpty());
        if (answer == int(SaveChangesAnswer::Save) && saveWorks)
            QVERIFY(readAll(titled).contains(QStringLiteral("State=Sampleshire")));
        if (answer == int(SaveChangesAnswer::Save) && !saveWorks)
            QCOMPARE(h.dialogs.errors.size(), 1);

        // The edit is still shown exactly when the command stopped after a question, because a New
        // or Open that goes on clears the fields.
        const bool kept = h.edit("State")->text() == QStringLiteral("Sampleshire");
        if (command == QStringLiteral("Close"))
            QCOMPARE(closed, proceeds);
        else
            QCOMPARE(kept, !proceeds && answer >= 0);
        if (command == QStringLiteral("Open") && proceeds)
            QCOMPARE(h.window->windowTitle(), QStringLiteral("Orlavo 2000 - opened.orl"));
    }

    void exitClosesTheWindow()
    {
        MainWindowHarness h;
        h.window->show();
        // Exit closes the shown window rather than only hiding a dialog.
        h.action("Exit1")->trigger();
        QVERIFY(!h.window->isVisible());
    }
};

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
