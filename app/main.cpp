// Start-up: the main window first, then the country ID and About windows, hidden.
#include "core/tick_counter.h"
#include "ui/about_window.h"
#include "ui/address_opener.h"
#include "ui/control_factory.h"
#include "ui/country_id_window.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/run_report.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The browser pane, created later, shares the window's graphics context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Menus, dialogs and the other windows share the main window's font.
    QApplication::setFont(orlavo::ui::windowFont());

    orlavo::ui::QtDialogs dialogs;
    orlavo::ui::DesktopOpener opener;
    orlavo::SteadyTickCounter ticks;

    orlavo::ui::TForm1 Form1({.dialogs = dialogs,
                              .opener = opener,
                              .ticks = ticks,
                              .historyFile = orlavo::ui::defaultHistoryFile()});
    orlavo::ui::TForm2 Form2(&Form1);
    orlavo::ui::TForm3 Form3(&Form1, opener);
    Form1.setSecondaryWindows(&Form2, &Form3);

    Form1.centreOnScreen();
    Form1.show();
    return app.exec();
}
