// The sections that reach the network, in a workspace of the size it opens
// at: no form to scroll, and their tables take the room there is.
#include "main_window_harness.h"
#include "ui/widgets/window_placement.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestWorkspaceLayout : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with the places file path reset to empty.
    void init() { orlavo::ui::keepWindowPlacesIn(QString()); }

    void tablesFillTheSectionWithoutScrolling_data()
    {
        // The section key is passed to showWorkspace; its scroll area is named after it with
        // "-room" appended.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("table");
        QTest::newRow("IndexNow results") << "indexnow" << "ResultTable";
        QTest::newRow("Google inspections") << "google" << "InspectionTable";
        QTest::newRow("run report") << "runs" << "ReportTable";
    }
    void tablesFillTheSectionWithoutScrolling()
    {
        QFETCH(QString, section);
        QFETCH(QString, table);
        MainWindowHarness h;
        h.window->show();
        h.window->showWorkspace(section);
        auto* workspace = h.find<QWidget>(QStringLiteral("SiteWorkspace"));
        // Set to the opening size, then exposed and left to process events so the layouts settle
        // before measuring.
        workspace->resize(960, 640);
        QVERIFY(QTest::qWaitForWindowExposed(workspace));
        QApplication::processEvents();
        auto* room = h.find<QScrollArea>(section + QStringLiteral("-room"));
        QVERIFY(room->isVisible());
        // Both scroll maxima at 0 mean the content fits the room without scrolling.
        QCOMPARE(room->verticalScrollBar()->maximum(), 0);
        QCOMPARE(room->horizontalScrollBar()->maximum(), 0);
        // No form of its own that scrolls either.
        QCOMPARE(room->widget()->findChildren<QScrollArea*>().size(), 0);
        auto* shown = h.find<QWidget>(table);
        QVERIFY(shown->isVisible());
        // The table must take at least a third of the room's height and half its width: in a 700
        // by 500 room, at least 350 wide and 167 tall.
        QVERIFY2(shown->height() * 3 >= room->height() && shown->width() * 2 >= room->width(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(shown->width())
                                .arg(shown->height())
                                .arg(room->width())
                                .arg(room->height())));
    }
};

QTEST_MAIN(TestWorkspaceLayout)
#include "test_workspace_layout.moc"
