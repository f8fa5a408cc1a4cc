#pragma once

#include <QWidget>

class QAbstractButton;

namespace orlavo::ui {

// A small fixed-size window over the main window (country ID, About). It is a
// dialog transient for the main window: the window manager keeps it above the
// main window and groups it with it, and it stays usable while the main window
// is disabled.
class SecondaryWindow : public QWidget
{
    Q_OBJECT
protected:
    // buttons: the caption-bar buttons beyond the title (none for the About window).
    SecondaryWindow(QWidget* mainWindow, Qt::WindowFlags buttons, QSize clientSize);

    // Shows the window centred on the main window without waiting, then
    // disables the main window.
    void showAndDisableMain();
    void enableMain();
    // Escape and Enter do what a click on `ok` does.
    void closeWithKeys(QAbstractButton* ok);

private:
    QWidget* m_mainWindow;
};

} // namespace orlavo::ui
