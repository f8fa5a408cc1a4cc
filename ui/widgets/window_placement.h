#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

class QWidget;

namespace orlavo::ui {

// Centres a top-level window on the screen that `anchor` is on (or its own).
void centreOnScreen(QWidget* window, const QWidget* anchor = nullptr);

// Where a window of frame size `size` goes beside the main window's frame:
// right of it, else left of it, else narrower (down to `minimumWidth`) in the
// wider room, else against the screen's edge on the wider side; always wholly
// inside `screen` (shrunk to it when larger).
QRect besideRect(const QRect& mainFrame, QSize size, const QRect& screen, int minimumWidth = 0);

// Whether a remembered frame can be used again: it lies wholly on one of the
// screens there are now (a monitor may have gone since).
bool fitsOnAScreen(const QRect& frame, const QList<QRect>& screens);

// Where the Tools windows' places are kept across restarts (an INI file);
// empty, as at start: only while the program runs.
void keepWindowPlacesIn(const QString& file);
// window-places.ini in the user's configuration folder.
QString defaultWindowPlacesFile();

// Shows a Tools window where the user last left it, if that is still wholly
// on a screen, else beside the main window; within a run it opens where it
// was left. The main window owns it, so the window manager keeps it above
// the main window. Each window is remembered by its object name (else its
// class name). Where the room beside is narrower than `minimumWidth` (by
// default the window's minimum size hint), it goes over the main window.
void placeBeside(QWidget* window, QWidget* mainWindow, int minimumWidth = -1);

// A small value kept with a window's place across restarts (the section it
// showed last, say); `fallback` when none is kept.
QVariant keptValue(const QWidget* window, const QString& name, const QVariant& fallback = {});
void keepValue(const QWidget* window, const QString& name, const QVariant& value);

// Shows a window in front of the others, taking the keyboard.
void showInFront(QWidget* window);

} // namespace orlavo::ui
