// The real dialogs behind the seam: their settings and answers, driven from a
// timer while they run modally.
#include "ui/widgets/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using orlavo::ui::FileDialogRequest;

namespace {
// Runs `check` on the modal widget as soon as it is up. Whatever the check
// leaves open is closed after it, so that a failed check cannot hang the test.
template <typename W>
void whenShown(std::function<void(W*)> check)
{
    // A zero-delay single shot fires only once an event loop runs, which here is the loop of the
    // modal dialog that the call after whenShown starts. So the check meets the dialog while it is
    // up, and that call returns only after the lambda has accepted, rejected or closed it.
    QTimer::singleShot(0, [check] {
        if (auto* widget = qobject_cast<W*>(QApplication::activeModalWidget()))
            check(widget);
        else
            QTest::qFail("the expected dialog is not shown", __FILE__, __LINE__);
        // The active modal widget is looked up again rather than reused, because the check may
        // already have closed the dialog. A dialog still open, for instance because a failing
        // QCOMPARE returned early from the check, is rejected here so the modal call can return.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

// Builds the request each dialog test passes in: only the kind and the start folder vary, while
// the filter and suffix are the ones the checks below compare against.
FileDialogRequest request(FileDialogRequest::Kind kind, const QString& folder)
{
    FileDialogRequest r;
    r.kind = kind;
    r.folder = folder;
    r.filter = QStringLiteral("Orlavo Files (*.orl)");
    r.defaultSuffix = QStringLiteral("orl");
    return r;
}
} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The file is created first so that a real overwrite case exists. With DontConfirmOverwrite
    // set, accepting returns the name at once, with no second modal question for the timer to
    // meet.
    void saveDialogWritesOverAFileWithoutAsking()
    {
        QTemporaryDir dir;
        QFile existing(dir.filePath(QStringLiteral("site.orl")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        orlavo::ui::QtDialogs dialogs;
        bool checked = false;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Orlavo Files (*.orl)")});
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("orl"));
            QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            checked = true;
            dialog->selectFile(QStringLiteral("site"));  // typed without an extension
            static_cast<QDialog*>(dialog)->accept();  // the dialog's own checks run
        });
        // Blocks until the timer's check has accepted. The name typed as "site" comes back as the
        // full path with ".orl", added by the default suffix.
        const QString chosen = dialogs.chooseFile(nullptr, request(FileDialogRequest::Kind::Save, dir.path()));
        QVERIFY(checked);
        QCOMPARE(chosen, dir.filePath(QStringLiteral("site.orl")));
    }

    void openDialogTakesANameThatDoesNotExist()
    {
        QTemporaryDir dir;
        orlavo::ui::QtDialogs dialogs;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            dialog->selectFile(QStringLiteral("new.orl"));
            static_cast<QDialog*>(dialog)->accept();  // the dialog's own checks run
        });
        // An open dialog still returns a name that does not exist in the folder, as a full path
        // inside that folder.
        QCOMPARE(dialogs.chooseFile(nullptr, request(FileDialogRequest::Kind::Open, dir.path())),
                 dir.filePath(QStringLiteral("new.orl")));

        // Rejecting is the cancel path, and the call then returns an empty string.
        whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(dialogs.chooseFile(nullptr, request(FileDialogRequest::Kind::Open, dir.path())),
                 QString());
    }

    void errorBoxHasAStopIconAndOkAndCanBeCopied()
    {
        orlavo::ui::QtDialogs dialogs;
        bool checked = false;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            QCOMPARE(box->icon(), QMessageBox::Critical);
            // The message holds a markup-like "<b>", which must show as literal characters; the
            // plain-text format checked next keeps it from being read as rich text.
            QCOMPARE(box->text(), QStringLiteral("Unable to write to /x/<b>y.orl."));
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            // The text (a path, an address) can be selected and copied.
            QLabel* label = nullptr;
            // The message label is found by matching its text among all the labels in the box.
            for (QLabel* candidate : box->findChildren<QLabel*>())
                if (candidate->text() == box->text())
                    label = candidate;
            QVERIFY(label);
            QVERIFY(label->textInteractionFlags().testFlags(Qt::TextSelectableByMouse
                                                            | Qt::TextSelectableByKeyboard));
            // Selecting the whole text and reading it back shows that the selection flags take
            // effect, not only that they are set.
            label->setSelection(0, int(label->text().size()));
            QCOMPARE(label->selectedText(), box->text());
            checked = true;
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.showError(nullptr, QStringLiteral("Unable to write to /x/<b>y.orl."));
        QVERIFY(checked);
    }

    // Each row pairs a standard button with the answer askSaveChanges must return for it. Both go
    // through int so the data columns need no extra registered types.
    void saveChangesQuestion_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("save") << int(QMessageBox::Save) << int(orlavo::ui::SaveChangesAnswer::Save);
        QTest::newRow("discard") << int(QMessageBox::Discard) << int(orlavo::ui::SaveChangesAnswer::Discard);
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(orlavo::ui::SaveChangesAnswer::Cancel);
    }

    void saveChangesQuestion()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        orlavo::ui::QtDialogs dialogs;
        whenShown<QMessageBox>([button](QMessageBox* box) {
            QCOMPARE(box->standardButtons(),
                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            // The button itself is clicked rather than the box accepted, so the test covers the
            // mapping from clicked button to returned answer.
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QCOMPARE(int(dialogs.askSaveChanges(nullptr)), answer);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
