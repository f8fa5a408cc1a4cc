/*
 * Implements the main window's dialogs with Qt's own widgets: a file dialog built from a
 * FileDialogRequest, and message boxes that share one title. Every dialog except showNotice runs a
 * modal loop and returns the user's answer. showNotice shows a modeless box that deletes itself
 * when closed.
 */
#include "ui/widgets/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace orlavo::ui {

namespace {
// The caption of every box here.
const QString Title = QStringLiteral("Orlavo 2000");
}

QString QtDialogs::chooseFile(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent);
    const bool open = request.kind == FileDialogRequest::Kind::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Open takes a name that does not exist yet; Save writes without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option turns confirmation off, so the request's flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A cancelled dialog, or one accepted with nothing selected, gives an empty text, which
    // callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // AnyFile mode takes a single name, so the first path is the chosen one.
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::showError(QWidget* parent, const QString& text)
{
    // The Critical icon gives the stop sign that Dialogs promises.
    QMessageBox box(QMessageBox::Critical, Title, text, QMessageBox::Ok, parent);
    // The text names a file or an address: a name that looks like markup is
    // shown as it is, and can be selected and copied.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

SaveChangesAnswer QtDialogs::askSaveChanges(QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, Title,
                    QStringLiteral("The profile has been modified.\nDo you want to save your changes?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Enter saves.
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChangesAnswer::Save;
    case QMessageBox::Discard: return SaveChangesAnswer::Discard;
    // Any other result, Cancel included, is taken as Cancel, so nothing is lost when the box is
    // dismissed.
    default: return SaveChangesAnswer::Cancel;
    }
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, Title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Plain text, as in showError, since the text may carry a file name.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Escape answers No like the default, so only an explicit Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::showNotice(QWidget* parent, const QString& text)
{
    // Allocated on the heap with the parent as owner, because the function returns while the box
    // is still open; WA_DeleteOnClose frees it when the user closes it.
    auto* box = new QMessageBox(QMessageBox::Information, Title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modeless, so the main window stays usable while the notice is up.
    box->setModal(false);
    box->show();
}

} // namespace orlavo::ui
