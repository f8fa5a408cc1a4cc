#pragma once

class QWidget;

namespace orlavo::ui {

// Centres a top-level window on the screen that `anchor` is on (or its own).
void centreOnScreen(QWidget* window, const QWidget* anchor = nullptr);

} // namespace orlavo::ui
