#pragma once

#include <QRect>

class QWidget;

namespace orlavo::ui {

// Centres a top-level window on the screen that `anchor` is on (or its own).
void centreOnScreen(QWidget* window, const QWidget* anchor = nullptr);

// Where a window of frame size `size` goes beside the main window's frame:
// right of it, else left of it, else narrower (down to `minimumWidth`) in the
// wider room, else against the screen's edge on the wider side; always wholly
// inside `screen` (shrunk to it when larger).
QRect besideRect(const QRect& mainFrame, QSize size, const QRect& screen, int minimumWidth = 0);

// Shows a Tools window beside the main window the first time; later it opens
// where the user left it. The main window owns it, so the window manager
// keeps it above the main window.
void placeBeside(QWidget* window, QWidget* mainWindow);

} // namespace orlavo::ui
