#include "ui/widgets/control_factory.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace orlavo::ui {

namespace {
template <typename W>
W* named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
// Profile texts have no length limit; a line edit's default one cuts at 32767.
constexpr int NoLengthLimit = std::numeric_limits<int>::max();

// A drop-down whose open list is as wide as its longest item: many category
// items are longer than their picker is wide, and cut short they cannot be
// told apart. Measured when first opened, so start-up pays nothing for it.
class DropDown : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        QAbstractItemView* list = view();
        // The list is made on first opening: scrolled by a bar, as an
        // editable picker's list is.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        if (m_measuredRows != count()) {
            int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
            if (count() > maxVisibleItems())
                width += list->verticalScrollBar()->sizeHint().width();
            // Lists that fit keep the picker's own width.
            list->setMinimumWidth(width > this->width() ? width : 0);
            m_measuredRows = count();
        }
        QComboBox::showPopup();
    }

private:
    int m_measuredRows = -1;
};

class GrowToTextWhenShown : public QObject
{
public:
    explicit GrowToTextWhenShown(QWidget* control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* control = static_cast<QWidget*>(watched);
            control->resize(control->size().expandedTo(control->sizeHint()));
            control->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
} // namespace

QFont windowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void setTextColour(QWidget* control, QColor colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

void growToTextWhenShown(QWidget* control)
{
    new GrowToTextWhenShown(control);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = named<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* edit = named<QLineEdit>(parent, name);
    edit->setMaxLength(NoLengthLimit);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

QPlainTextEdit* makeMemo(QWidget* parent, const char* name, int left, int top, int width,
                         int height)
{
    auto* memo = named<QPlainTextEdit>(parent, name);
    memo->setGeometry(left, top, width, height);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width)
{
    QComboBox* combo = named<DropDown>(parent, name);
    // Typed text stays exactly as typed: no completion, and Enter does not
    // swap it for an item that matches in another case. A line edit that
    // comes with a completer keeps the combo box from building its own, which
    // start-up would pay for only to throw away; one stand-in serves all.
    static QPointer<QCompleter> standIn;
    if (!standIn)
        standIn = new QCompleter(QCoreApplication::instance());
    auto* edit = new QLineEdit(combo);
    edit->setMaxLength(NoLengthLimit);
    edit->setCompleter(standIn);
    combo->setLineEdit(edit);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    combo->setMaxVisibleItems(8);
    combo->setGeometry(left, top, width, 21);
    return combo;
}

void setComboItems(QComboBox* combo, std::span<const std::string_view> items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (std::string_view item : items)
        texts.append(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    // A plain string list: far cheaper to build than one item object per text.
    combo->setModel(new QStringListModel(texts, combo));
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width)
{
    auto* box = named<QCheckBox>(parent, name);
    box->setText(caption);
    // Never narrower than the caption needs in the font at hand.
    box->setGeometry(left, top, std::max(width, box->sizeHint().width()), 17);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height)
{
    auto* button = named<QPushButton>(parent, name);
    button->setText(caption);
    button->setAutoDefault(false);
    button->setGeometry(left, top, width, height);
    return button;
}

QToolButton* makeSpeedButton(QWidget* parent, const char* name, const QString& caption, int left,
                             int top, int width, int height)
{
    auto* button = named<QToolButton>(parent, name);
    button->setText(caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, top, width, height);
    return button;
}

QScrollArea* makeScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

QGroupBox* makeGroupBox(QWidget* parent, const char* name, int left, int top, int width,
                        int height)
{
    auto* box = named<QGroupBox>(parent, name);
    box->setGeometry(left, top, width, height);
    return box;
}

} // namespace orlavo::ui
