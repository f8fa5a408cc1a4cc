#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace orlavo::ui {

// The text of a profile control: an edit, a drop-down or a memo, exactly as it
// stands there (non-breaking spaces, U+2028, tabs kept). A memo's line breaks
// are CR LF here, as the profile keeps them; a memo left as setFieldText
// filled it gives back the text it was given (a U+2029 kept), its line breaks
// as CR LF.
QString fieldText(const QWidget* control);
// Replaces the control's text; a drop-down is left with no item picked.
void setFieldText(QWidget* control, const QString& text);

// The picked item of a drop-down, counted from 1, or 0 when its text is not
// an item it picked (nothing picked, or typed over).
int selectedItem(const QComboBox* combo);

} // namespace orlavo::ui
