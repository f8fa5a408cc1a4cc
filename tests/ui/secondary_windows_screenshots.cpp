// Renders the country ID and About windows to PNG files in the folder given as
// the only argument (`make screenshots`).
#include "recording_opener.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {
// Pending events are processed first so the shown window has laid itself out and painted before
// grab() copies it. The image is written as NAME.png in the folder. On success the path goes to
// stdout and true is returned; on failure the path goes to stderr and false is returned.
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
    QApplication app(argc, argv);
    // The count is checked after QApplication is made, since QApplication takes its own options
    // out of argv and lowers argc, so only the folder argument should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: secondary-windows-screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes missing parent folders; a folder that cannot be made exits with 1, while a
    // wrong argument count exits with 2.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", argv[1]);
        return 1;
    }

    QWidget mainWindow;
    RecordingOpener opener;
    orlavo::ui::TForm2 form2(&mainWindow);
    orlavo::ui::TForm3 form3(&mainWindow, opener);

    bool ok = true;
    form2.showWindow();
    // save() is called before `&& ok`, so a failed first picture does not skip the second; ok
    // stays false once any save fails.
    ok = save(form2, folder, "8-country-id") && ok;
    form2.close();
    form3.showWindow();
    ok = save(form3, folder, "9-about") && ok;
    form3.close();
    return ok ? 0 : 1;
}
