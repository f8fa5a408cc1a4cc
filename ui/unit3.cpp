/*
 * Sets the About window's object name and title, keeps its opener, and shows the window on
 * request.
 */
#include "ui/unit3.h"

namespace orlavo::ui {

TForm3::TForm3(QWidget* mainWindow, AddressOpener& opener)
    : m_mainWindow(mainWindow)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About"));
}

void TForm3::showWindow()
{
    show();
}

} // namespace orlavo::ui
