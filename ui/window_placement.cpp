#include "ui/window_placement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orlavo::ui {

void centreOnScreen(QWidget* window, const QWidget* anchor)
{
    const QScreen* where = (anchor ? anchor : window)->screen();
    if (!where)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    window->move(frame.topLeft());
}

QRect besideRect(const QRect& mainFrame, QSize size, const QRect& screen, int minimumWidth)
{
    size = size.boundedTo(screen.size());
    const int gap = 8;
    const int roomRight = screen.right() - mainFrame.right() - gap;
    const int roomLeft = mainFrame.left() - screen.left() - gap;
    const bool rightIsWider = roomRight >= roomLeft;
    int left;
    if (roomRight >= size.width()) {
        left = mainFrame.right() + 1 + gap;
    } else if (roomLeft >= size.width()) {
        left = mainFrame.left() - gap - size.width();
    } else if (std::max(roomRight, roomLeft) >= std::max(minimumWidth, 1)) {
        // Narrower, in the wider room, rather than over the main window.
        size.setWidth(std::max(roomRight, roomLeft));
        left = rightIsWider ? mainFrame.right() + 1 + gap : screen.left();
    } else {
        left = rightIsWider ? screen.right() + 1 - size.width() : screen.left();
    }
    const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - size.height());
    left = std::clamp(left, screen.left(), screen.right() + 1 - size.width());
    return QRect(QPoint(left, top), size);
}

void placeBeside(QWidget* window, QWidget* mainWindow)
{
    QWidget* main = mainWindow->window();
    const QScreen* where = main->screen();
    if (!where)
        return;
    const QRect screen = where->availableGeometry();
    // The frame is known only once the window manager has framed the window;
    // until then it is taken as the main window's.
    const QSize frameExtra = main->frameGeometry().size() - main->geometry().size();
    const QSize wanted = window->size().boundedTo(screen.size() - frameExtra);
    window->resize(wanted);
    const QRect frame = besideRect(main->frameGeometry(), wanted + frameExtra, screen,
                                   window->minimumSizeHint().width() + frameExtra.width());
    window->resize(frame.size() - frameExtra);
    window->move(frame.topLeft());
    // The window manager learns the owner before the window is mapped.
    window->winId();
    if (QWindow* own = window->windowHandle())
        own->setTransientParent(main->windowHandle());
}

} // namespace orlavo::ui
