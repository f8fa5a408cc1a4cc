#pragma once

#include <QFont>
#include <QColor>
#include <QString>

#include <span>
#include <string_view>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace orlavo::ui {

// The windows' font: 8-point "MS Sans Serif", or a sans-serif of similar
// metrics where that face is missing.
QFont windowFont();

// Controls placed at fixed pixel positions, each named (objectName) as the
// program's code calls it. The window never resizes, so nothing is laid out.

// The navy of links and headings.
inline constexpr QRgb LinkColour = 0xff000080;
// Gives a control's text a colour of its own.
void setTextColour(QWidget* control, QColor colour);

// Grows a control to the size its text needs when it is first shown rather
// than now: a font other than the window's costs a font load that start-up
// need not pay for a control still hidden.
void growToTextWhenShown(QWidget* control);

// A label sized to its text.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top);
// A single-line edit, 21 high.
QLineEdit* makeEdit(QWidget* parent, const char* name, int left, int top, int width);
// A multi-line edit with a vertical scroll bar.
QPlainTextEdit* makeMemo(QWidget* parent, const char* name, int left, int top, int width,
                         int height);
// An editable drop-down, 21 high, that never adds typed texts to its list.
QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width);
// Gives a drop-down its fixed list of items (UTF-8 texts).
void setComboItems(QComboBox* combo, std::span<const std::string_view> items);
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width);
// A push button that takes the keyboard focus.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height);
// A speed button: never takes the keyboard focus.
QToolButton* makeSpeedButton(QWidget* parent, const char* name, const QString& caption, int left,
                             int top, int width, int height);
// A frameless area that scrolls a window's content where the screen is too
// small for it. The keyboard focus goes to the controls in it, never to the
// area, which follows the focus as Tab moves it.
QScrollArea* makeScrollArea(QWidget* parent);
// A framed panel without a caption.
QGroupBox* makeGroupBox(QWidget* parent, const char* name, int left, int top, int width,
                        int height);

} // namespace orlavo::ui
