/*
 * Sets the country ID window's object name and title, and shows it on request.
 */
#include "ui/unit2.h"

namespace orlavo::ui {

TForm2::TForm2(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Country ID"));
}

void TForm2::showWindow()
{
    show();
}

} // namespace orlavo::ui
