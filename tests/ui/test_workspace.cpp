// The site workspace: one window, its sections, where it opens and what it keeps.
#include "main_window_harness.h"
#include "ui/workspace/tools_windows.h"
#include "ui/widgets/window_placement.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Found by object name among the main window's descendants; null until an entry first opens the
// workspace.
QWidget* workspaceOf(const MainWindowHarness& h)
{
    return h.window->findChild<QWidget*>(QStringLiteral("SiteWorkspace"));
}

// Text of the list's current item, or an empty string when nothing is selected.
QString shownSection(const MainWindowHarness& h)
{
    auto* list = h.find<QListWidget>(QStringLiteral("SectionList"));
    return list->currentItem() ? list->currentItem()->text() : QString();
}

} // namespace

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test; the path is reset to empty so a places file set by one test does not
    // carry into the next.
    void init() { orlavo::ui::keepWindowPlacesIn(QString()); }

    // Every old entry opens the one workspace at the section that does its work.
    void eachEntryOpensTheWorkspaceAtItsSection()
    {
        MainWindowHarness h;
        h.window->show();
        QVERIFY(!workspaceOf(h));
        const struct
        {
            const char* action;
            const char* section;
            const char* widget; // a control of that section, now in view
        } cases[] = {
            {"IndexNow1", "IndexNow", "KeyEdit"},
            {"SiteCheck1", "Site Check", "SiteCheckWindow"},
            {"GoogleSearchConsole1", "Google", "SignIn"},
            {"RunReport1", "Runs", "ReportTable"},
            {"RunHistory1", "Runs", "HistoryTable"},
        };
        QWidget* first = nullptr;
        // Each entry must bring up the very same workspace: a modeless top-level window whose
        // parent is the main window.
        for (const auto& c : cases) {
            h.action(c.action)->trigger();
            QWidget* workspace = workspaceOf(h);
            QVERIFY2(workspace && workspace->isVisible(), c.action);
            if (!first)
                first = workspace;
            QCOMPARE(workspace, first); // one window, never another
            QVERIFY(workspace->isWindow());
            QCOMPARE(workspace->parentWidget(), h.window.get());
            QVERIFY(!workspace->isModal());
            QCOMPARE(shownSection(h), QString::fromLatin1(c.section));
            // The section's own control being visible shows its page is the one in front.
            QVERIFY2(h.find<QWidget>(QString::fromLatin1(c.widget))->isVisible(), c.widget);
        }
        QCOMPARE(h.window->findChildren<QWidget*>(QStringLiteral("SiteWorkspace")).size(), 1);
        // The list names every section, the runs last.
        auto* list = h.find<QListWidget>(QStringLiteral("SectionList"));
        QStringList titles;
        for (int i = 0; i < list->count(); ++i)
            titles << list->item(i)->text();
        QCOMPARE(titles.last(), QStringLiteral("Runs"));
        for (const char* title : {"Site Check", "IndexNow", "Google"})
            QVERIFY2(titles.contains(QLatin1String(title)), title);

        // F9 opens it at the section it showed last.
        QCOMPARE(h.action("SiteWorkspace1")->shortcut(), QKeySequence(Qt::Key_F9));
        // The last case above opened Runs, so reopening by F9 after a close must show Runs again.
        workspaceOf(h)->close();
        h.action("SiteWorkspace1")->trigger();
        QVERIFY(workspaceOf(h)->isVisible());
        QCOMPARE(shownSection(h), QStringLiteral("Runs"));
    }

    // By keyboard: Ctrl+number picks a section, Escape closes the window,
    // and the section opened from a menu entry has the keyboard.
    void keyboardMovesBetweenSectionsAndCloses()
    {
        MainWindowHarness h;
        h.window->show();
        h.action("IndexNow1")->trigger();
        QWidget* workspace = workspaceOf(h);
        QVERIFY(QTest::qWaitForWindowActive(workspace));
        QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(QStringLiteral("KeyEdit")));
        auto* list = h.find<QListWidget>(QStringLiteral("SectionList"));
        // Ctrl+1 picks the first row, brings the first page forward and moves the keyboard to the
        // list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(h.find<QStackedWidget>(QStringLiteral("Sections"))->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), list);
        // Moving down the list brings the matching page forward.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(h.find<QStackedWidget>(QStringLiteral("Sections"))->currentIndex(), 1);
        // Escape closes only the workspace; the main window stays up.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!workspace->isVisible());
        QVERIFY(h.window->isVisible());
    }

    // At least 960 by 640, or the whole room the screen has when that is smaller.
    void opensAtAWorkingSizeWithinTheScreen()
    {
        MainWindowHarness h;
        h.window->show();
        h.action("SiteWorkspace1")->trigger();
        QWidget* workspace = workspaceOf(h);
        const QRect screen = workspace->screen()->availableGeometry();
        // Example: on a screen with 1280 by 600 free, the wanted size is 960 by 600. The frame
        // includes the title bar.
        const QSize wanted = QSize(960, 640).boundedTo(screen.size());
        const QRect frame = workspace->frameGeometry();
        QVERIFY2(frame.width() >= wanted.width() && frame.height() >= wanted.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QVERIFY(screen.contains(frame));
    }

    // Its place and its section come back after a restart, the place only
    // while it is still wholly on a screen.
    void placeAndSectionComeBackOnlyOnScreen()
    {
        QTemporaryDir folder;
        const QString places = folder.filePath(QStringLiteral("window-places.ini"));
        orlavo::ui::keepWindowPlacesIn(places);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect left;
        {
            MainWindowHarness h;
            h.window->show();
            h.action("GoogleSearchConsole1")->trigger();
            QWidget* workspace = workspaceOf(h);
            // Shrunk and moved to a spot just inside the screen, so the saved place differs from
            // where it would open by default.
            workspace->resize(workspace->size() - QSize(40, 30));
            workspace->move(screen.topLeft() + QPoint(7, 9));
            // The harness is destroyed at the end of this block, as a restart would; the place and
            // section are expected to be saved then.
            left = QRect(workspace->pos(), workspace->size());
        }
        {
            MainWindowHarness h;
            h.window->show();
            h.action("SiteWorkspace1")->trigger();
            QWidget* workspace = workspaceOf(h);
            QCOMPARE(workspace->pos(), left.topLeft());
            QCOMPARE(workspace->size(), left.size());
            QCOMPARE(shownSection(h), QStringLiteral("Google"));
        }
        {
            QSettings file(places, QSettings::IniFormat);
            // The QSettings object writes its value when it goes out of scope, before the next
            // harness reads the file; this frame lies wholly to the right of the primary screen.
            file.setValue(QStringLiteral("SiteWorkspace/frame"), QRect(screen.right() + 100, 0, 960, 640));
        }
        {
            MainWindowHarness h;
            h.window->show();
            h.action("SiteWorkspace1")->trigger();
            QWidget* workspace = workspaceOf(h);
            QVERIFY(workspace->pos() != QPoint(screen.right() + 100, 0));
            // The saved off-screen place is not used; the workspace opens wholly on the screen.
            QVERIFY(screen.contains(workspace->frameGeometry()));
        }
        // Resets the places file to an empty path again before the temporary folder goes away.
        orlavo::ui::keepWindowPlacesIn(QString());
    }
};

QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
