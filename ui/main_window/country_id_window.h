#pragma once

#include "ui/widgets/secondary_window.h"

class QCloseEvent;
class QPlainTextEdit;
class QToolButton;

namespace orlavo::ui {

// The country ID window: a reference list of codes and names.
class CountryIdWindow : public SecondaryWindow
{
    Q_OBJECT
public:
    // mainWindow is disabled while this window is shown.
    explicit CountryIdWindow(QWidget* mainWindow);

    // Shows the window without waiting and disables the main window.
    void showWindow();

    // "OK": enables the main window and hides this one.
    void dismiss();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Any close, by "OK" or by the window manager: the main window takes input again.
    void releaseMainWindow();

    QPlainTextEdit* m_codeList;
    QToolButton* m_okButton;
};

} // namespace orlavo::ui
