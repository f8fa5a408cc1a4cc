/*
 * Base for small fixed-size windows parented to the main window. showAndDisableMain centres and
 * shows the window, then disables the main window; enableMain turns the main window back on.
 */
#include "ui/secondary_window.h"

#include <QIcon>
#include <QScreen>
#include <QStyle>

#include "ui/control_factory.h"

namespace orlavo::ui {

SecondaryWindow::SecondaryWindow(QWidget* mainWindow, Qt::WindowFlags buttons, QSize clientSize)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::MSWindowsFixedSizeDialogHint | buttons)
    , m_mainWindow(mainWindow)
{
    setFont(windowFont());
    setWindowIcon(QIcon(QStringLiteral(":/orlavo/icon.ico")));
    setFixedSize(clientSize);
}

void SecondaryWindow::showAndDisableMain()
{
    // Centred on the available area of the main window's screen. With no screen, the position is
    // left as it is.
    if (QScreen* desktop = m_mainWindow->screen())
        setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                        desktop->availableGeometry()));
    show();
    raise();
    activateWindow();
    m_mainWindow->setEnabled(false);
    // Disabling a widget disables its child windows too; this one must stay usable.
    setEnabled(true);
}

void SecondaryWindow::enableMain()
{
    m_mainWindow->setEnabled(true);
}

} // namespace orlavo::ui
