/*
 * Reads and writes the text of a line edit, combo box or plain-text memo through one pair of
 * calls. Memo line breaks are converted between \n and CR LF, so the text outside the memo always
 * carries CR LF. Any other widget reads as empty and ignores writes. selectedItem gives the
 * combo's choice counted from 1.
 */
#include "ui/field_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orlavo::ui {

QString fieldText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return {};
}

void setFieldText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Clearing the current index first leaves the typed text independent of any list item.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        QString plain = text;
        memo->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

int selectedItem(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    // Returns 0 when nothing is chosen or the edited text no longer matches the chosen item. For
    // example, item 2 "de" showing "de" gives 3, while typing "dk" over it gives 0.
    if (index < 0 || combo->itemText(index) != combo->currentText())
        return 0;
    return index + 1;
}

} // namespace orlavo::ui
