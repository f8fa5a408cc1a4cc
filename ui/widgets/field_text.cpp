#include "ui/widgets/field_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace orlavo::ui {

namespace {
// What a memo was last given, and how it showed it. While the memo still
// shows that, its text is the one it was given: a U+2029 from a project file
// is shown as a line break but comes back unchanged.
constexpr char GivenText[] = "orlavoGivenText";
constexpr char ShownText[] = "orlavoShownText";

// Every line break (CR LF, a lone CR, a lone LF) as CR LF.
QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The memo's text as it stands, every character kept (toPlainText() would
// turn U+00A0 into a blank and U+2028 into a line break); its lines joined by
// CR LF.
QString memoText(const QPlainTextEdit* memo)
{
    return memo->document()->toRawText().replace(QChar::ParagraphSeparator,
                                                 QStringLiteral("\r\n"));
}
} // namespace

QString fieldText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        QString shown = memoText(memo);
        if (shown == memo->property(ShownText).toString())
            return memo->property(GivenText).toString();
        return shown;
    }
    return {};
}

void setFieldText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(text);
        memo->setProperty(GivenText, withCrLf(text));
        memo->setProperty(ShownText, memoText(memo));
    }
}

int selectedItem(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != combo->currentText())
        return 0;
    return index + 1;
}

} // namespace orlavo::ui
