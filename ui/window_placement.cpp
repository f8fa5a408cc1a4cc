#include "ui/window_placement.h"

#include <QScreen>

#include <algorithm>
#include <QWidget>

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

void placeBeside(QWidget* window, const QWidget* anchor)
{
    const QScreen* where = anchor->screen();
    if (!where)
        return;
    const QRect screen = where->availableGeometry();
    const QRect main = anchor->frameGeometry();
    // The frame adds a title bar and borders to the window's own size; a
    // window not shown yet has none, so the main window's stands in.
    const QSize decoration = window->isVisible() ? window->frameGeometry().size() - window->size()
                                                 : anchor->frameGeometry().size() - anchor->size();
    const int roomRight = screen.right() - main.right();
    const int roomLeft = main.left() - screen.left();
    const bool right = roomRight >= roomLeft;
    const int room = std::max(right ? roomRight : roomLeft, 0);
    // Narrower where the side has less room, but never past the screen.
    const int width = std::min(std::max(window->width(), window->minimumSizeHint().width()),
                               std::min(room, screen.width()) - decoration.width());
    const int height = std::min(window->height(), screen.height() - decoration.height());
    window->resize(std::max(width, window->minimumSizeHint().width()), height);
    const QSize frame = window->size() + decoration;
    int x = right ? main.right() + 1 : main.left() - frame.width();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width()));
    const int y = std::clamp(main.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    window->move(x, y);
}

} // namespace orlavo::ui
