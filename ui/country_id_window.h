#pragma once

#include "ui/secondary_window.h"

class QCloseEvent;
class QPlainTextEdit;
class QToolButton;

namespace orlavo::ui {

// The country ID window: a reference list of codes and names.
class TForm2 : public SecondaryWindow
{
    Q_OBJECT
public:
    // mainWindow is disabled while this window is shown.
    explicit TForm2(QWidget* mainWindow);

    // Shows the window without waiting and disables the main window.
    void showWindow();

    // "OK": enables the main window and hides this one.
    void SpeedButton1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Any close, by "OK" or by the window manager: the main window takes input again.
    void FormClose();

    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
};

} // namespace orlavo::ui
