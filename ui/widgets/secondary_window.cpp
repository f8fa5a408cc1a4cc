/*
 * Base of the small fixed-size windows over the main window. The constructor sets their font, icon
 * and fixed size. showAndDisableMain places and shows the window, then disables the main window,
 * and enableMain enables it again. closeWithKeys maps Escape, Return and Enter to the OK button.
 */
#include "ui/widgets/secondary_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

#include "ui/widgets/control_factory.h"
#include "ui/widgets/program_icon.h"
#include "ui/widgets/window_placement.h"

namespace orlavo::ui {

// CustomizeWindowHint limits the caption bar to the hints given: the title plus the requested
// buttons.
SecondaryWindow::SecondaryWindow(QWidget* mainWindow, Qt::WindowFlags buttons, QSize clientSize)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::MSWindowsFixedSizeDialogHint | buttons)
    , m_mainWindow(mainWindow)
{
    setFont(windowFont());
    setWindowIcon(programIcon());
    setFixedSize(clientSize);
}

void SecondaryWindow::showAndDisableMain()
{
    // window() gives the top-level widget even when a child was passed.
    QWidget* main = m_mainWindow->window();
    // Centred on the main window's frame: a 300x200 window over an 800x600 frame at (100,100) goes
    // to (350,300).
    QRect place = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                      main->frameGeometry());
    // Wholly on the main window's screen, even when the main window is not.
    if (const QScreen* where = main->screen()) {
        const QRect screen = where->availableGeometry();
        // The upper bound is the last left edge that keeps the window on screen; std::max keeps
        // the bounds ordered when the window is wider than the screen, so its left edge shows.
        place.moveLeft(std::clamp(place.left(), screen.left(),
                                  std::max(screen.left(), screen.right() - place.width() + 1)));
        place.moveTop(std::clamp(place.top(), screen.top(),
                                 std::max(screen.top(), screen.bottom() - place.height() + 1)));
    }
    setGeometry(place);
    // The window manager learns the owner before the window is mapped.
    winId();
    if (QWindow* own = windowHandle())
        own->setTransientParent(main->windowHandle());
    showInFront(this);
    m_mainWindow->setEnabled(false);
    // Disabling a widget disables its child windows too; this one must stay usable.
    setEnabled(true);
}

void SecondaryWindow::enableMain()
{
    m_mainWindow->setEnabled(true);
}

void SecondaryWindow::closeWithKeys(QAbstractButton* ok)
{
    auto* keys = new QAction(this);
    keys->setObjectName(QStringLiteral("closeKeys"));
    keys->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
                        QKeySequence(Qt::Key_Enter)});
    // The keys act anywhere in this window, but not in other windows.
    keys->setShortcutContext(Qt::WindowShortcut);
    // Each key clicks ok, so closing runs the same code as a click.
    connect(keys, &QAction::triggered, ok, &QAbstractButton::click);
    addAction(keys);
}

} // namespace orlavo::ui
