// The baseline of bench_startup: a bare main window with a menu and five
// empty tab pages, linked to Qt Widgets only, started as the program is.
// With --shared-gl it asks for OpenGL contexts shared between windows before
// the application object, which makes Qt create one (and load the OpenGL
// driver) at start: as the program did before it left that to its first
// Submit.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--shared-gl") == 0)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char* caption : {"&New", "&Open...", "&Save", "Save &As...", "E&xit"})
        file->addAction(QString::fromLatin1(caption));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About..."));
    auto* pages = new QTabWidget;
    for (const char* caption : {"Contact Info", "Site Info", "Search Engine", "Submit Now!",
                                "Special Offers!"})
        pages->addTab(new QWidget, QString::fromLatin1(caption));
    pages->setFixedSize(471, 354);
    window.setCentralWidget(pages);
    window.show();
    return app.exec();
}
