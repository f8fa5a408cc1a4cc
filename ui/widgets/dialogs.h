#pragma once

#include <QString>

class QWidget;

namespace orlavo::ui {

// What a file dialog is asked to show.
struct FileDialogRequest
{
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString folder;         // initial folder
    QString fileName;       // the name chosen last time, offered again; empty at first
    QString filter;         // e.g. "Orlavo Files (*.orl)"
    QString defaultSuffix;  // added to a name typed without one
    QString title;          // what is chosen for; empty: the toolkit's own
    bool confirmOverwrite = false;  // Save: an existing file only after the usual question
};

// The answer to "save the changes?".
enum class SaveChangesAnswer { Save, Discard, Cancel };

// The modal dialogs and message boxes of the main window. Tests answer them in
// advance through a scripted implementation, so no modal loop ever runs there.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The chosen full path, or an empty text when the dialog was cancelled.
    virtual QString chooseFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // The error box: the text, selectable, with a stop icon and an OK button.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // Asks whether the unsaved changes should be saved first.
    virtual SaveChangesAnswer askSaveChanges(QWidget* parent) = 0;
    // A warning with Yes and No, No the default; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // A message that does not wait for its answer (the end of a run).
    virtual void showNotice(QWidget* parent, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class QtDialogs : public Dialogs
{
public:
    QString chooseFile(QWidget* parent, const FileDialogRequest& request) override;
    void showError(QWidget* parent, const QString& text) override;
    SaveChangesAnswer askSaveChanges(QWidget* parent) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    void showNotice(QWidget* parent, const QString& text) override;
};

} // namespace orlavo::ui
