#pragma once

#include <QKeySequence>

#include <functional>

class QAbstractButton;
class QWidget;

namespace orlavo::ui {

// Gives a button a shortcut that works anywhere in its window, whichever page
// is in front, and names the keys in the button's tool tip; the button itself
// looks as before. `first` runs before the click, and only when the button is
// enabled (it brings the button's page to the front).
void addButtonShortcut(QWidget* window, QAbstractButton* button, const QKeySequence& keys,
                       std::function<void()> first = {});

} // namespace orlavo::ui
