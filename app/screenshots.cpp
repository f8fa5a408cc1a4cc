// Renders each page of the main window, the option box in two states, and the
// country ID and About windows to PNG files in the folder given as the only
// argument.
#include "core/run/tick_counter.h"
#include "ui/main_window/about_window.h"
#include "ui/widgets/address_opener.h"
#include "ui/widgets/control_factory.h"
#include "ui/main_window/country_id_window.h"
#include "ui/widgets/dialogs.h"
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

namespace {
// processEvents lets the layout and painting queued by a tab switch or a click take effect before
// the grab. Each saved path is printed on standard output, and failures go to standard error.
bool save(QWidget& window, const QDir& folder, const char* name)
{
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // The application and its font are set up before the argument count is checked, so every
    // render uses the program's window font.
    QApplication app(argc, argv);
    QApplication::setFont(orlavo::ui::windowFont());
    if (argc != 2) {
        std::fprintf(stderr, "usage: orlavo-screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates any missing parent folders.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", argv[1]);
        return 1;
    }

    orlavo::ui::QtDialogs dialogs;
    orlavo::ui::DesktopOpener opener;
    orlavo::SteadyTickCounter ticks;
    orlavo::ui::MainWindow window({.dialogs = dialogs, .opener = opener, .ticks = ticks});
    window.show();

    // The tab widget is found by its object name. Tab i is saved under names[i].
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const char* names[] = {"1-contact-info", "2-site-info", "3-search-engine", "4-submit-now",
                           "5-special-offers"};
    bool ok = true;
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // save comes first in the expression, so every screenshot is still attempted after an
        // earlier one failed.
        ok = save(window, folder, names[i]) && ok;
    }

    // The option box is shown on the third page, which the names list calls the search engine
    // page. It is captured after CheckBox3 is clicked and again after Button2 is clicked.
    pages->setCurrentIndex(2);
    window.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->click();
    ok = save(window, folder, "6-option-box-excite") && ok;
    window.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    ok = save(window, folder, "7-option-box-select-all-hint") && ok;

    // These windows take the main window as their parent. Each is closed after its capture, so the
    // next grab shows only its own window.
    orlavo::ui::CountryIdWindow countryIdWindow(&window);
    orlavo::ui::AboutWindow aboutWindow(&window, opener, dialogs);
    countryIdWindow.showWindow();
    ok = save(countryIdWindow, folder, "8-country-id") && ok;
    countryIdWindow.close();
    aboutWindow.showWindow();
    ok = save(aboutWindow, folder, "9-about") && ok;
    aboutWindow.close();
    // Exits with 1 when any single save failed.
    return ok ? 0 : 1;
}
