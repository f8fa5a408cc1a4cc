#pragma once

#include "ui/address_opener.h"

#include <QWidget>

namespace orlavo::ui {

// The About window.
class TForm3 : public QWidget
{
    Q_OBJECT
public:
    // mainWindow is disabled while this window is shown.
    TForm3(QWidget* mainWindow, AddressOpener& opener);

    // Shows the window without waiting and disables the main window.
    void showWindow();

private:
    QWidget* m_mainWindow;
    AddressOpener& m_opener;
};

} // namespace orlavo::ui
