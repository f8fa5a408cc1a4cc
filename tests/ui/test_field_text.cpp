// Texts leave the multi-line fields exactly as they stand there: field,
// profile, project file and back to the field.
#include "main_window_harness.h"

#include <QTemporaryDir>

class TestFieldText : public QObject
{
    Q_OBJECT

private slots:
    void multiLineTextsSurviveFileRoundTrip_data()
    {
        QTest::addColumn<QString>("typed");     // what the field holds
        QTest::addColumn<QString>("expected");  // the profile's text
        QTest::newRow("no-break space, line separator, tab")
            << QStringLiteral("caf\u00E9\u00A0bar\u2028second\tcolumn")
            << QStringLiteral("caf\u00E9\u00A0bar\u2028second\tcolumn");
        QTest::newRow("lines, blanks kept")
            << QStringLiteral("  one \ntwo\n\n") << QStringLiteral("  one \r\ntwo\r\n\r\n");
    }

    void multiLineTextsSurviveFileRoundTrip()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        MainWindowHarness h;
        for (const char* name : {"KeyWords", "Description"})
            h.find<QPlainTextEdit>(QString::fromLatin1(name))->setPlainText(typed);
        const orlavo::Profile profile = h.window->currentProfile();
        QCOMPARE(QString::fromStdString(profile.KeyWords), expected);
        QCOMPARE(QString::fromStdString(profile.Description), expected);

        const QString path = dir.filePath(QStringLiteral("site.orl"));
        h.dialogs.fileAnswers << path << path;
        h.action("SaveAs1")->trigger();
        h.action("New1")->trigger();
        h.action("Open1")->trigger();
        QCOMPARE(h.window->currentProfile(), profile);
        for (const char* name : {"KeyWords", "Description"}) {
            auto* memo = h.find<QPlainTextEdit>(QString::fromLatin1(name));
            QCOMPARE(memo->document()->toRawText(),
                     QString(typed).replace(QLatin1Char('\n'), QChar::ParagraphSeparator));
        }
    }

    // What a file holds is shown as well as a field can, and saved again
    // unchanged while the field is not edited: a paragraph separator shows as
    // a line break but is not rewritten. Line breaks, a lone CR or LF too,
    // leave the field as CR LF.
    void anUneditedFieldGivesBackWhatItWasGiven()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.orl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[User Info]\r\nDescription=a\\rb\\nc\xE2\x80\xA9" "d\xC2\xA0" "e\r\n");
        file.close();

        MainWindowHarness h;
        h.dialogs.fileAnswers << path;
        h.action("Open1")->trigger();
        const QString loaded = QStringLiteral("a\r\nb\r\nc\u2029d\u00A0e");
        QCOMPARE(QString::fromStdString(h.window->currentProfile().Description), loaded);
        auto* memo = h.find<QPlainTextEdit>(QStringLiteral("Description"));
        QCOMPARE(memo->document()->blockCount(), 4);

        // An edit takes the text as the field shows it: line breaks as CR LF.
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(QStringLiteral("!"));
        QCOMPARE(QString::fromStdString(h.window->currentProfile().Description),
                 QStringLiteral("a\r\nb\r\nc\r\nd\u00A0e!"));
        // Undone, the field shows what it was given again, and gives it back.
        memo->undo();
        QCOMPARE(QString::fromStdString(h.window->currentProfile().Description), loaded);
    }
};

QTEST_MAIN(TestFieldText)
#include "test_field_text.moc"
