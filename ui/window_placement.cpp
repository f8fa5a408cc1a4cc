#include "ui/window_placement.h"

#include <QScreen>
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

} // namespace orlavo::ui
