#pragma once

#include "ui/widgets/dialogs.h"

#include <QList>
#include <QStringList>

// Dialogs answered in advance. Every question is recorded; a question with no
// answer left is counted in `unanswered` and treated as cancelled.
class ScriptedDialogs : public orlavo::ui::Dialogs
{
public:
    QString chooseFile(QWidget*, const orlavo::ui::FileDialogRequest& request) override
    {
        fileRequests.append(request);
        if (fileAnswers.isEmpty()) {
            ++unanswered;
            return {};
        }
        return fileAnswers.takeFirst();
    }

    void showError(QWidget*, const QString& text) override { errors.append(text); }

    orlavo::ui::SaveChangesAnswer askSaveChanges(QWidget*) override
    {
        ++saveQuestions;
        if (saveAnswers.isEmpty()) {
            ++unanswered;
            return orlavo::ui::SaveChangesAnswer::Cancel;
        }
        return saveAnswers.takeFirst();
    }

    bool askYesNo(QWidget*, const QString& text) override
    {
        questions.append(text);
        if (yesNoAnswers.isEmpty()) {
            ++unanswered;
            return false;
        }
        return yesNoAnswers.takeFirst();
    }

    void showNotice(QWidget*, const QString& text) override { notices.append(text); }

    // Answers, used in order. An empty file name cancels that dialog.
    QStringList fileAnswers;
    QList<orlavo::ui::SaveChangesAnswer> saveAnswers;
    QList<bool> yesNoAnswers;

    // What was asked.
    QList<orlavo::ui::FileDialogRequest> fileRequests;
    QStringList errors;
    QStringList questions;
    QStringList notices;
    int saveQuestions = 0;
    int unanswered = 0;
};
