#pragma once

#include <QWidget>

namespace orlavo::ui {

// The country ID window: a reference list of codes and names.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    // mainWindow is disabled while this window is shown.
    explicit TForm2(QWidget* mainWindow);

    // Shows the window without waiting and disables the main window.
    void showWindow();

private:
    QWidget* m_mainWindow;
};

} // namespace orlavo::ui
