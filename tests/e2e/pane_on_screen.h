#pragma once

// The pane on a real X server: what the screen shows, and the first Submit
// of a shown main window.
#include "ui/main_window/main_window.h"

#include <QCheckBox>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace orlavo::test {

// The colour on screen at a point of a widget.
inline QColor shownAt(QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1);
    return shot.toImage().pixelColor(0, 0);
}

// Ticks the first engine and presses Submit on its page, as a user would.
inline void submitFirstEngine(orlavo::ui::MainWindow& form)
{
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
    form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
    QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
}

} // namespace orlavo::test
