#pragma once

#include <QString>

namespace orlavo::ui {

// The widget with its object name set: tests and style sheets find it by it.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace orlavo::ui
