/*
 * Adds a window-wide shortcut action that clicks a button only while the button is enabled,
 * running the optional first callback just before the click. It also adds the key names to the
 * button's tool tip.
 */
#include "ui/widgets/button_shortcut.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace orlavo::ui {

void addButtonShortcut(QWidget* window, QAbstractButton* button, const QKeySequence& keys,
                       std::function<void()> first)
{
    auto* action = new QAction(window);
    action->setObjectName(button->objectName() + QStringLiteral("Keys"));
    action->setShortcut(keys);
    // WindowShortcut makes the keys work with focus anywhere in the window, not only on the
    // button.
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, button, [button, first] {
        if (!button->isEnabled())
            return;
        if (first)
            first();
        button->click();
    });
    window->addAction(action);
    // Replaces any earlier tool tip with the trimmed caption and native key text, e.g. "Submit
    // (Ctrl+S)".
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text().trimmed(),
                                                     keys.toString(QKeySequence::NativeText)));
}

} // namespace orlavo::ui
