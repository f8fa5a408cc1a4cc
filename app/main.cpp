// Start-up: the main window first, then the country ID and About windows, hidden.
#include "app/command_line.h"
#include "core/tick_counter.h"
#include "ui/about_window.h"
#include "ui/address_opener.h"
#include "ui/control_factory.h"
#include "ui/country_id_window.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // --help and --version need no display.
    if (const std::optional<int> status = orlavo::app::answerAtOnce(argc, argv))
        return *status;

    // The browser pane, created later, shares the window's graphics context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Qt has taken out its own options; what is left may name a project.
    const orlavo::app::CommandLine line = orlavo::app::parseCommandLine(QCoreApplication::arguments());
    if (line.kind != orlavo::app::CommandLine::Kind::Run)
        return orlavo::app::printAnswer(line);
    // Menus, dialogs and the other windows share the main window's font.
    QApplication::setFont(orlavo::ui::windowFont());

    orlavo::ui::QtDialogs dialogs;
    orlavo::ui::DesktopOpener opener;
    orlavo::SteadyTickCounter ticks;

    orlavo::ui::TForm1 Form1({.dialogs = dialogs, .opener = opener, .ticks = ticks});
    orlavo::ui::TForm2 Form2(&Form1);
    orlavo::ui::TForm3 Form3(&Form1, opener, dialogs);
    Form1.setSecondaryWindows(&Form2, &Form3);

    Form1.centreOnScreen();
    Form1.show();
    if (!line.projectFile.isEmpty())
        Form1.openProjectFile(line.projectFile);
    return app.exec();
}
