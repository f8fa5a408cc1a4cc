// The request preview of the Tools menu over a real main window.
#include "core/catalogue/pickers.h"
#include "main_window_harness.h"
#include "ui/main_window/preview_window.h"
#include "ui/widgets/window_placement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QFile>
#include <QTableWidget>

using orlavo::ui::PreviewWindow;

namespace {

// Drives the Tools menu's request preview over a real main window built by MainWindowHarness, and
// checks the placement helpers it relies on. Most tests open the preview with openPreview, which
// triggers the menu action and stops the whole run with qFatal when no PreviewWindow child
// appears. They then read the preview back through summaryLines, warningLines, requestsText,
// allText and its table and buttons while changing fields, ticks and picks in the main window.
// Checks made after such a change use the QTRY macros, which retry while events are processed. The
// placement tests call besideRect and fitsOnAScreen directly with fixed screens, then confirm that
// the real window obeys them, including places kept in a settings file from one harness to the
// next.
PreviewWindow* openPreview(const MainWindowHarness& h)
{
    h.action("PreviewRequests1")->trigger();
    auto* preview = h.window->findChild<PreviewWindow*>(QStringLiteral("PreviewWindow"));
    if (!preview)
        qFatal("no preview window");
    return preview;
}

// The summary line of one personal detail, or nothing when none is shown.
QString detailLine(const PreviewWindow* preview, const QString& detail)
{
    // Only a line that starts with the exact name followed by ': ' counts, so asking for "Country"
    // does not return the "Country ID" line; the first such line wins.
    for (const QString& line : preview->summaryLines()) {
        if (line.startsWith(detail + QStringLiteral(": ")))
            return line;
    }
    // An empty string means the preview lists no line for that detail, which the tests use to
    // check that a detail no ticked engine receives is left out.
    return {};
}

// Ticks engine n with a simulated mouse click on its check box, so the change goes through the
// widget's normal event handling rather than a direct setChecked.
void tick(const MainWindowHarness& h, int n)
{
    QTest::mouseClick(h.checkBox(n), Qt::LeftButton);
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void toolsMenuOpensOneNonModalWindow()
    {
        MainWindowHarness h;
        auto* tools = h.find<QMenu>(QStringLiteral("Tools1"));
        // The preview action must be the first entry of the Tools menu, under this object name and
        // with P as its mnemonic.
        QCOMPARE(tools->actions().constFirst()->objectName(), QStringLiteral("PreviewRequests1"));
        QCOMPARE(tools->actions().constFirst()->text(), QStringLiteral("&Preview Requests"));
        PreviewWindow* preview = openPreview(h);
        QVERIFY(preview->isVisible());
        QVERIFY(preview->isWindow());
        // Non-modal, with the main window still enabled: the user can keep editing while the
        // preview is open.
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QVERIFY(h.window->isEnabled());
        // Triggering the action again returns the same window instead of making a second one; the
        // child count confirms that only one exists.
        QCOMPARE(openPreview(h), preview);
        QCOMPARE(h.window->findChildren<PreviewWindow*>().size(), 1);

        // Nothing ticked: nothing is sent.
        QCOMPARE(preview->summaryLines(),
                 QStringList{QStringLiteral("No engine is ticked: Submit sends nothing.")});
        // No ticked engine means no request blocks at all, only the single summary line above.
        QCOMPARE(preview->requestsText(), QString());

        // The Escape key is only sent once the preview is the active window; Escape then hides it.
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QTest::keyClick(preview->focusWidget(), Qt::Key_Escape);
        QVERIFY(!preview->isVisible());
    }

    // One line per personal detail over the ticked engines; one block per
    // ticked engine in engine order, whatever order they were ticked in.
    void summaryAndRowsForATickedSet()
    {
        MainWindowHarness h;
        h.edit("Email")->setText(QStringLiteral("ann@example.com"));
        h.edit("First_Name")->setText(QStringLiteral("Ann"));
        h.edit("Last_Name")->setText(QStringLiteral("Lee"));
        h.edit("Street")->setText(QStringLiteral("1 High St"));
        h.edit("Phone")->setText(QStringLiteral("555"));
        h.edit("URL")->setText(QStringLiteral("http://a.example/"));
        // Ticked in the order 25, 1, 17, yet the blocks below must follow ascending engine order.
        for (int n : {25, 1, 17})
            tick(h, n);
        PreviewWindow* preview = openPreview(h);

        // Each count is how many of the three ticked engines take that detail, and "(left empty)"
        // marks a detail whose field was not filled. For example, the e-mail address goes to the
        // second and third blocks below, which gives 2 of 3, while Organization goes only to the
        // third block and is empty.
        QCOMPARE(preview->summaryLines(),
                 QStringList({
                     QStringLiteral("Organization: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("E-mail address: 2 of 3 ticked engines"),
                     QStringLiteral("First name: 2 of 3 ticked engines"),
                     QStringLiteral("Last name: 2 of 3 ticked engines"),
                     QStringLiteral("Street: 1 of 3 ticked engines"),
                     QStringLiteral("City: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("State: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Zip: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Country ID: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Country: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Phone: 1 of 3 ticked engines"),
                     QStringLiteral("Fax: 1 of 3 ticked engines (left empty)"),
                 }));
        // The site address as it appears inside a request: percent-encoded, with ':' as %3A and
        // each '/' as %2F.
        const QString url = QStringLiteral("http%3A%2F%2Fa.example%2F");
        // Blocks are separated by one blank line. Each block is a heading, then the list of
        // personal details sent, then the request address.
        const QStringList blocks = preview->requestsText().split(QStringLiteral("\n\n"));
        QCOMPARE(blocks.size(), 3);
        // An engine that takes no personal detail says "none", and its request carries only the
        // site address.
        QCOMPARE(blocks[0], QStringLiteral("Altavista (add-url.altavista.com)\n"
                                           "Personal details: none\n"
                                           "http://add-url.altavista.com/cgi-bin/newurl?ad=1&q=")
                                + url);
        // First and last names are joined with an encoded space (%20), and the '@' of the e-mail
        // is encoded as %40.
        QCOMPARE(blocks[1],
                 QStringLiteral("Northern Light (www.northernlight.com)\n"
                                "Personal details: E-mail address, First name, Last name\n"
                                "http://www.northernlight.com/cgi-bin/urlsubmit.pl?page=")
                     + url + QStringLiteral("&contact=Ann%20Lee&email=ann%40example.com"));
        // Only the start and one fragment of the long third request are checked. Its detail list
        // keeps the order of the summary lines and flags each empty field.
        QVERIFY(blocks[2].startsWith(QStringLiteral(
            "Yellow Pages (www.yellowpages.com)\n"
            "Personal details: Organization (left empty), E-mail address, First name, Last name, "
            "Street, City (left empty), State (left empty), Zip (left empty), "
            "Country ID (left empty), Country (left empty), Phone, Fax (left empty)\n"
            "http://www.yellowpages.com/cgi-bin/e-board/addurl1.cgi?Website_Title1=&Website_url=")));
        // Empty fields are still sent, as parameters with no value, between the filled ones.
        QVERIFY(blocks[2].contains(QStringLiteral("&BI_Name=Ann%20Lee&BI_CompanyName=&BI_Phone=555&")));

        // Copy all puts everything shown on the clipboard.
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("CopyAll")), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        // Copy all begins with the summary lines, one per line, and ends with the last block
        // followed by a newline; the middle block must appear unchanged.
        QVERIFY(copied.startsWith(QStringLiteral("Organization: 1 of 3 ticked engines (left empty)\n")));
        QVERIFY(copied.contains(blocks[1]));
        QVERIFY(copied.endsWith(blocks[2] + QLatin1Char('\n')));
    }

    // An open preview follows the fields, the ticks, the picks and New.
    void followsChangesWhileOpen()
    {
        MainWindowHarness h;
        tick(h, 2);
        PreviewWindow* preview = openPreview(h);
        // With one engine ticked, the count uses the singular "engine", and the empty e-mail field
        // is flagged.
        QCOMPARE(detailLine(preview, QStringLiteral("E-mail address")), QStringLiteral("E-mail address: 1 of 1 ticked engine (left empty)"));
        // Details no ticked engine receives are left out.
        QCOMPARE(detailLine(preview, QStringLiteral("Phone")), QString());

        // Typed key by key, so every keystroke changes the field; the QTRY check polls until the
        // preview has caught up.
        QTest::keyClicks(h.edit("Email"), QStringLiteral("me@x.org"));
        QTRY_COMPARE(detailLine(preview, QStringLiteral("E-mail address")), QStringLiteral("E-mail address: 1 of 1 ticked engine"));
        // The request of the one ticked engine ends with the encoded e-mail parameter.
        QVERIFY(preview->requestsText().endsWith(QStringLiteral("&email=me%40x.org")));

        // A tick from the keyboard, then a pick in the ticked engine's picker.
        h.checkBox(30)->setFocus();
        // Space on the focused check box ticks it, just as a click would. The second engine also
        // takes the e-mail, so the count becomes 2 of 2.
        QTest::keyClick(h.checkBox(30), Qt::Key_Space);
        QTRY_COMPARE(detailLine(preview, QStringLiteral("E-mail address")), QStringLiteral("E-mail address: 2 of 2 ticked engines"));
        // Before any pick, the new engine's request carries an empty chk0 parameter.
        QVERIFY(preview->requestsText().contains(QStringLiteral("&chk0=&Dem102=202")));
        // Picking changes that engine's request. The expected code is looked up in the catalogue
        // with itemToCode instead of being written out.
        h.pick("whatUseek_Cat", 1);
        const QString code = QString::fromUtf8(orlavo::itemToCode(orlavo::Picker::whatUseek_Cat, 2).data());
        // A non-empty code keeps the contains check below from passing on an empty match.
        QVERIFY(!code.isEmpty());
        QTRY_VERIFY(preview->requestsText().contains(QStringLiteral("&chk2=") + code + QStringLiteral("&Dem102=202")));

        h.find<QPushButton>(QStringLiteral("Button1"))->click();  // Unselect All
        // With every tick cleared the request text is empty again, while the preview itself stays
        // open.
        QTRY_COMPARE(preview->requestsText(), QString());

        tick(h, 20);
        // A tick made after clearing shows up again at the start of the text.
        QTRY_VERIFY(preview->requestsText().startsWith(QStringLiteral("WebsMostLinked")));
        // New may ask whether to save the changed profile; the queued Discard answers that
        // question so it does not hold up the test.
        h.dialogs.saveAnswers << orlavo::ui::SaveChangesAnswer::Discard;
        h.action("New1")->trigger();
        // After New no engine is ticked, so the preview falls back to the single nothing-is-sent
        // line.
        QTRY_COMPARE(preview->summaryLines(),
                     QStringList{QStringLiteral("No engine is ticked: Submit sends nothing.")});
    }

    // Warnings above everything, a table of the ticked engines, and each
    // request as the browser sends it.
    void warningsAndTheEngineTable()
    {
        MainWindowHarness h;
        tick(h, 1);
        tick(h, 17);
        PreviewWindow* preview = openPreview(h);
        // Ticked engines with the site address still empty give exactly one warning.
        QCOMPARE(preview->warningLines(),
                 QStringList{QStringLiteral("The site address is empty: every request would announce nothing.")});
        auto* table = preview->findChild<QTableWidget*>(QStringLiteral("PreviewTable"));
        // One table row per ticked engine, in engine order: name, host, personal details and
        // request length.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Altavista"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("add-url.altavista.com"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("none"));
        const QStringList blocks = preview->requestsText().split(QStringLiteral("\n\n"));
        // Column 3 holds the request's size in bytes as UTF-8. Here it is taken from the third
        // line of the second block, which is that engine's request address.
        QCOMPARE(table->item(1, 3)->text(),
                 QString::number(blocks[1].split(QLatin1Char('\n')).at(2).toUtf8().size()));

        // A long description: the address warning goes, the length warnings come.
        tick(h, 25);  // Yellow Pages takes the description
        // Filling in the site address removes the empty-address warning, so only length warnings
        // remain to be checked.
        h.edit("URL")->setText(QStringLiteral("http://www.example.com/"));
        // 3000 characters in the description push the request that takes it past the 2000-byte
        // limit that the warnings name.
        h.find<QPlainTextEdit>(QStringLiteral("Description"))->setPlainText(QString(3000, QLatin1Char('d')));
        // Polled, because the warnings change only after the preview has refreshed.
        QTRY_VERIFY(!preview->warningLines().isEmpty()
                    && preview->warningLines().constFirst().contains(QStringLiteral("bytes long")));
        // Every remaining warning must be a length warning; qPrintable puts any failing line in
        // the message.
        for (const QString& line : preview->warningLines())
            QVERIFY2(line.endsWith(QStringLiteral(" bytes long; many servers refuse more than 2000.")), qPrintable(line));
        // The text shows long requests cut; Copy all gives them whole.
        QVERIFY(preview->requestsText().contains(QStringLiteral("bytes in all; Copy all copies it whole)")));
        // allText keeps the text uncut, so the whole run of 3000 characters must be in it even
        // though requestsText shortens it.
        QVERIFY(preview->allText().contains(QString(3000, QLatin1Char('d'))));
    }

    void toolsWindowsOpenBesideTheMainWindow()
    {
        // A 1024x768 screen; halfScreen is the same screen at scale 2.
        const QRect screen(0, 0, 1024, 768);
        const QRect halfScreen(0, 0, 512, 384);  // the same screen at twice the scale
        // Each case gives the screen, the main window's frame, the wanted size and the expected
        // rectangle; minimumWidth is 0 unless a case sets it.
        const struct
        {
            const char* name;
            QRect screen;
            QRect main;
            QSize size;
            QRect placed;
            int minimumWidth = 0;
        } cases[] = {
            {"right of it", screen, {0, 0, 500, 400}, {300, 300}, {508, 0, 300, 300}},
            {"left of it", screen, {600, 100, 400, 400}, {300, 300}, {292, 100, 300, 300}},
            {"no room either side: narrower in the wider", screen, {200, 0, 700, 700}, {300, 300}, {0, 0, 192, 300}},
            {"too narrow there: against the wider side", screen, {200, 0, 700, 700}, {300, 300}, {0, 0, 300, 300}, 250},
            {"kept on screen vertically", screen, {0, 600, 300, 150}, {300, 300}, {308, 468, 300, 300}},
            {"larger than the screen: shrunk, beside", halfScreen, {0, 0, 200, 200}, {720, 540}, {208, 0, 304, 384}},
            {"at 2x, left", halfScreen, {250, 20, 250, 300}, {200, 200}, {42, 20, 200, 200}},
        };
        // The gap between the two windows is 8 pixels. A main window ending at x 500 gives x 508
        // on its right; one starting at 600 gives 600 - 8 - 300 = 292 on its left. With 200 px
        // free on the left and 124 on the right, the wider left side gets a window 200 - 8 = 192
        // wide. A minimumWidth of 250 rules that out, so the full 300 goes against the left edge.
        for (const auto& c : cases) {
            // A main window at y 600 would push a 300-high window below 768, so it is raised to
            // 768 - 300 = 468. At scale 2, a 720x540 window is cut to the 304x384 left beside a
            // 200-wide main window (512 - 208 = 304), and a main window at x 250 puts a 200-wide
            // window at 42.
            const QRect placed = orlavo::ui::besideRect(c.main, c.size, c.screen, c.minimumWidth);
            QVERIFY2(placed == c.placed, c.name);
            // Whatever the case, the result must lie wholly inside the screen.
            QVERIFY2(c.screen.contains(placed), c.name);
        }

        MainWindowHarness h;
        h.window->show();
        // Placed at the top-left of the usable screen area so the preview has room beside it.
        h.window->move(h.window->screen()->availableGeometry().topLeft());
        PreviewWindow* preview = openPreview(h);
        // frameGeometry includes the window frame, so the whole window must be on the screen, not
        // just its contents.
        QVERIFY(h.window->screen()->availableGeometry().contains(preview->frameGeometry()));
        // The preview's native window names the main window as its transient parent.
        QVERIFY(preview->windowHandle()->transientParent() == h.window->windowHandle());
        // Moved by the user, it opens there again.
        preview->close();
        // Moved while closed; reopening must keep this place instead of placing the preview beside
        // the main window again.
        preview->move(preview->pos() + QPoint(0, 10));
        const QPoint there = preview->pos();
        openPreview(h);
        QCOMPARE(preview->pos(), there);
    }

    // A companion wider than the room beside the main window would hide the
    // pages it previews.
    void thePreviewFitsBesideTheMainWindowOnALaptopScreen()
    {
        MainWindowHarness h;
        h.window->show();
        // Each listed action is checked the same way. The window it opened is whichever visible
        // top-level widget was not in the list taken before the trigger, leaving out the main
        // window.
        for (const char* action : {"PreviewRequests1"}) {
            const QWidgetList before = QApplication::topLevelWidgets();
            h.action(action)->trigger();
            QWidget* opened = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w != h.window.get())
                    opened = w;
            QVERIFY2(opened, action);
            // The smallest width the window asks for must fit in the room the harness reports
            // beside the main window on a laptop screen; the message shows both numbers.
            QVERIFY2(opened->minimumSizeHint().width() <= h.roomBesideOnLaptopScreen(),
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(QLatin1String(action))
                                    .arg(opened->minimumSizeHint().width())
                                    .arg(h.roomBesideOnLaptopScreen())));
            opened->close();
        }
    }

    // Across restarts too, per window, as long as the place is still wholly
    // on a screen; else beside the main window again.
    void toolsWindowsComeBackWhereTheUserLeftThem()
    {
        // Two screens side by side, the second starting where the first ends at x 1920, plus the
        // first screen as it appears at scale 2.
        const QRect left(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024);
        const QRect leftAt2x(0, 0, 960, 540);
        const struct
        {
            const char* name;
            QRect frame;
            QList<QRect> screens;
            bool fits;
        } cases[] = {
            {"on the first screen", {100, 100, 400, 300}, {left, right}, true},
            {"on the second screen", {2000, 50, 400, 300}, {left, right}, true},
            {"the second screen unplugged", {2000, 50, 400, 300}, {left}, false},
            {"across both screens", {1800, 50, 400, 300}, {left, right}, false},
            {"partly above the top", {100, -5, 400, 300}, {left}, false},
            {"placed at 1x, now at 2x", {700, 400, 400, 300}, {leftAt2x}, false},
            {"no size", {100, 100, 0, 0}, {left}, false},
        };
        // A place fits only when its frame lies wholly on one of the given screens. 1800 + 400 =
        // 2200 crosses from the first screen into the second, y -5 starts above the top, 700 + 400
        // = 1100 runs past the 960 width at scale 2, and the frame with no size does not fit.
        for (const auto& c : cases)
            QVERIFY2(orlavo::ui::fitsOnAScreen(c.frame, c.screens) == c.fits, c.name);

        // The places file lives in a temporary folder, under a config subfolder that does not
        // exist yet.
        QTemporaryDir folder;
        const QString places = folder.filePath(QStringLiteral("config/window-places.ini"));
        // From here on, window places are kept in this file.
        orlavo::ui::keepWindowPlacesIn(places);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QPoint besideMain;
        QPoint movedTo;
        QSize resizedTo;
        {
            MainWindowHarness h;
            h.window->show();
            h.window->move(screen.topLeft());
            PreviewWindow* preview = openPreview(h);
            // Kept to compare with the third start, where a lost place falls back beside the main
            // window.
            besideMain = preview->pos();
            // Near the bottom-right corner, 20 and 30 pixels inside it, so the frame stays wholly
            // on the screen and is accepted when it is read back.
            movedTo = screen.bottomRight() - QPoint(preview->width() + 20, preview->height() + 30);
            preview->move(movedTo);
            // 10 pixels smaller each way, so the test shows that the size comes back as well as
            // the position.
            resizedTo = preview->size() - QSize(10, 10);
            preview->resize(resizedTo);
        } // the program ends with the window open
        // The place has been written by the time the first harness is destroyed with the preview
        // still open.
        QVERIFY(QFile::exists(places));
        {
            MainWindowHarness h;
            h.window->show();
            h.window->move(screen.topLeft());
            PreviewWindow* preview = openPreview(h);
            QCOMPARE(preview->pos(), movedTo);
            QCOMPARE(preview->size(), resizedTo);
            // Each window has a place of its own: the workspace opens beside.
            h.action("RunReport1")->trigger();
            auto* workspace = h.find<QWidget>(QStringLiteral("SiteWorkspace"));
            // The workspace has no place of its own stored, so it must not open where the preview
            // was moved; it has to stay on the screen.
            QVERIFY(workspace->pos() != movedTo);
            QVERIFY(screen.contains(workspace->frameGeometry()));
        }
        // A place no screen shows any more (a monitor gone): beside the main window.
        {
            // QSettings lives in its own scope, so its change is written to the file when it is
            // destroyed, before the next harness reads it.
            QSettings file(places, QSettings::IniFormat);
            // A frame starting 100 pixels past the primary screen's right edge, standing for a
            // monitor that is no longer there.
            file.setValue(QStringLiteral("PreviewWindow/frame"), QRect(screen.right() + 100, 0, 400, 300));
        }
        {
            MainWindowHarness h;
            h.window->show();
            h.window->move(screen.topLeft());
            PreviewWindow* preview = openPreview(h);
            QCOMPARE(preview->pos(), besideMain);
        }
        // Hands an empty path back before the temporary folder is removed at the end of the scope.
        orlavo::ui::keepWindowPlacesIn({});
    }
};

QTEST_MAIN(TestPreviewWindow)
#include "test_preview_window.moc"
