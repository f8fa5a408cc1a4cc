#pragma once

class QWidget;

namespace orlavo::ui {

// Centres a top-level window on the screen that `anchor` is on (or its own).
void centreOnScreen(QWidget* window, const QWidget* anchor = nullptr);
// Puts a Tools window beside `anchor` (right, or left where there is more
// room), on the same screen and not over it; narrower where the room is
// less, and never past the screen.
void placeBeside(QWidget* window, const QWidget* anchor);

} // namespace orlavo::ui
