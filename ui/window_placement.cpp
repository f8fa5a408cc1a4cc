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

QRect besideRect(const QRect& mainFrame, QSize size, const QRect& screen)
{
    size = size.boundedTo(screen.size());
    const int gap = 8;
    const int roomRight = screen.right() - mainFrame.right() - gap;
    const int roomLeft = mainFrame.left() - screen.left() - gap;
    int left;
    if (roomRight >= size.width())
        left = mainFrame.right() + 1 + gap;
    else if (roomLeft >= size.width())
        left = mainFrame.left() - gap - size.width();
    else if (roomRight >= roomLeft)
        left = screen.right() + 1 - size.width();  // against the wider side
    else
        left = screen.left();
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
    const QRect frame = besideRect(main->frameGeometry(), wanted + frameExtra, screen);
    window->move(frame.topLeft());
    // The window manager learns the owner before the window is mapped.
    window->winId();
    if (QWindow* own = window->windowHandle())
        own->setTransientParent(main->windowHandle());
}

} // namespace orlavo::ui
