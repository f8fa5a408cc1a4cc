#pragma once

#include <QWidget>

namespace orlavo::ui {

// A small fixed-size window over the main window (country ID, About). It is a
// child window of the main window, so it stays on top of it and goes with it,
// and it stays usable while the main window is disabled.
class SecondaryWindow : public QWidget
{
    Q_OBJECT
protected:
    // buttons: the caption-bar buttons beyond the title (none for the About window).
    SecondaryWindow(QWidget* mainWindow, Qt::WindowFlags buttons, QSize clientSize);

    // Shows the window centred on the desktop without waiting, then disables the
    // main window.
    void showAndDisableMain();
    void enableMain();

private:
    QWidget* m_mainWindow;
};

} // namespace orlavo::ui
