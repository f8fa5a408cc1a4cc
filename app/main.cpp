// Start-up: the main window first, then the country ID and About windows, hidden.
#include "app/command_line.h"
#include "core/run/tick_counter.h"
#include "core/store/store_opening.h"
#include "net/data_folder.h"
#include "ui/main_window/about_window.h"
#include "ui/widgets/address_opener.h"
#include "ui/widgets/control_factory.h"
#include "ui/main_window/country_id_window.h"
#include "ui/widgets/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_report.h"
#include "ui/widgets/window_placement.h"

#include <QApplication>
#include <QTimer>

#include <chrono>

int main(int argc, char** argv)
{
    // --help and --version need no display.
    if (const std::optional<int> status = orlavo::app::answerAtOnce(argc, argv))
        return *status;

    QApplication app(argc, argv);
    // Qt has taken out its own options; what is left may name a project.
    const orlavo::app::CommandLine line = orlavo::app::parseCommandLine(QCoreApplication::arguments());
    if (line.kind != orlavo::app::CommandLine::Kind::Run)
        return orlavo::app::printAnswer(line);
    // Menus, dialogs and the other windows share the main window's font.
    QApplication::setFont(orlavo::ui::windowFont());

    // The Tools windows come back where the user left them.
    orlavo::ui::keepWindowPlacesIn(orlavo::ui::defaultWindowPlacesFile());

    orlavo::ui::QtDialogs dialogs;
    orlavo::ui::DesktopOpener opener;
    orlavo::SteadyTickCounter ticks;

    // What the program learns goes into one database; at the first start with
    // it, the files an earlier version kept are moved in.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::userDataFolder(), now.count());

    orlavo::ui::MainWindow mainWindow({.dialogs = dialogs,
                                       .opener = opener,
                                       .ticks = ticks,
                                       .database = store.database.get()});
    orlavo::ui::CountryIdWindow countryIdWindow(&mainWindow);
    orlavo::ui::AboutWindow aboutWindow(&mainWindow, opener, dialogs);
    mainWindow.setSecondaryWindows(&countryIdWindow, &aboutWindow);

    mainWindow.centreOnScreen();
    mainWindow.show();
    // Said once the window is up: the move of the old files, or why nothing is recorded.
    QTimer::singleShot(0, &mainWindow, [&] {
        if (!store.notice.empty())
            dialogs.showNotice(&mainWindow, QString::fromStdString(store.notice + "."));
        if (!store.problem.empty())
            dialogs.showError(&mainWindow, QString::fromStdString(store.problem + "."));
    });
    if (!line.projectFile.isEmpty())
        mainWindow.openProjectFile(line.projectFile);
    return app.exec();
}
