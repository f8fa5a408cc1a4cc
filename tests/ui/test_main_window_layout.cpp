// The main window as the user first sees it: controls, places, keyboard order.
#include "main_window_harness.h"

#include "core/catalogue/addresses.h"
#include "ui/main_window/about_window.h"
#include "ui/main_window/country_id_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>

namespace {
// name, class, parent, caption, left, top, width, height. Labels are sized to
// their text (width and height 0 here); check-boxes may grow to fit theirs.
struct Control
{
    const char* name;
    const char* kind;
    const char* parent;
    const char* caption;
    // Position in the parent's coordinates; width 0 means the size is not compared, only that a
    // label fits its text.
    int left, top, width, height;
};

// Rows are checked one by one, so order does not matter; an empty parent skips the parent check.
const Control Controls[] = {
    {"PageControl1", "QTabWidget", "", "", 0, 0, 471, 354},
    // Contact Info
    {"Label5", "QLabel", "TabSheet2", "Name Of Organization : ", 16, 16, 0, 0},
    {"Company", "QLineEdit", "TabSheet2", "", 16, 32, 209, 21},
    {"Label6", "QLabel", "TabSheet2", "E-mail Address: ", 16, 64, 0, 0},
    {"Email", "QLineEdit", "TabSheet2", "", 16, 80, 209, 21},
    {"Label7", "QLabel", "TabSheet2", "First Name : ", 16, 112, 0, 0},
    {"First_Name", "QLineEdit", "TabSheet2", "", 16, 128, 209, 21},
    {"Label16", "QLabel", "TabSheet2", "Last Name :", 16, 160, 0, 0},
    {"Last_Name", "QLineEdit", "TabSheet2", "", 16, 176, 209, 21},
    {"Label9", "QLabel", "TabSheet2", "Street : ", 16, 208, 0, 0},
    {"Street", "QLineEdit", "TabSheet2", "", 16, 224, 209, 21},
    {"Label10", "QLabel", "TabSheet2", "City : ", 16, 256, 0, 0},
    {"City", "QLineEdit", "TabSheet2", "", 16, 272, 209, 21},
    {"Label11", "QLabel", "TabSheet2", "State : ", 240, 16, 0, 0},
    {"State", "QLineEdit", "TabSheet2", "", 240, 32, 209, 21},
    {"Label12", "QLabel", "TabSheet2", "Zip :", 240, 64, 0, 0},
    {"Zip", "QLineEdit", "TabSheet2", "", 240, 80, 209, 21},
    {"Label13", "QLabel", "TabSheet2", "Country ID: ", 240, 112, 0, 0},
    {"Country_ID", "QComboBox", "TabSheet2", "", 240, 128, 97, 21},
    {"Label17", "QLabel", "TabSheet2", "Country :", 240, 160, 0, 0},
    {"Country", "QComboBox", "TabSheet2", "", 240, 176, 209, 21},
    {"Label8", "QLabel", "TabSheet2", "Phone :", 240, 208, 0, 0},
    {"Phone", "QLineEdit", "TabSheet2", "", 240, 224, 209, 21},
    {"Label14", "QLabel", "TabSheet2", "Fax : ", 240, 256, 0, 0},
    {"Fax", "QLineEdit", "TabSheet2", "", 240, 272, 209, 21},
    {"SpeedButton6", "QToolButton", "TabSheet2", "View country ID", 344, 128, 105, 22},
    // Site Info
    {"Label1", "QLabel", "TabSheet1", "Your Site Title ", 16, 16, 0, 0},
    {"Title", "QLineEdit", "TabSheet1", "", 16, 32, 433, 21},
    {"Label2", "QLabel", "TabSheet1", "Your Url ", 16, 64, 0, 0},
    {"URL", "QLineEdit", "TabSheet1", "", 16, 80, 433, 21},
    {"Label3", "QLabel", "TabSheet1", "Enter Key words that relate to your site", 16, 112, 0, 0},
    {"KeyWords", "QPlainTextEdit", "TabSheet1", "", 16, 128, 433, 41},
    {"Label4", "QLabel", "TabSheet1", "Tell us about your site (25 words or less)", 16, 176, 0, 0},
    {"Description", "QPlainTextEdit", "TabSheet1", "", 16, 192, 433, 105},
    // Search Engine (check-boxes are checked by their own test)
    {"Button1", "QPushButton", "TabSheet3", "Unselect All", 16, 218, 81, 25},
    {"Button2", "QPushButton", "TabSheet3", "Select All", 104, 218, 81, 25},
    {"GroupBox1", "QGroupBox", "TabSheet3", "", 16, 244, 433, 65},
    {"Label19", "QLabel", "GroupBox1", "Language", 16, 16, 0, 0},
    {"Label20", "QLabel", "GroupBox1", "Category", 176, 16, 0, 0},
    {"Excite_Lang", "QComboBox", "GroupBox1", "", 16, 32, 145, 21},
    {"Excite_Cat", "QComboBox", "GroupBox1", "", 176, 32, 145, 21},
    {"Magellan_Lang", "QComboBox", "GroupBox1", "", 248, 32, 145, 21},
    {"Magellan_Cat", "QComboBox", "GroupBox1", "", 264, 32, 145, 21},
    {"Jayde_Cat", "QComboBox", "GroupBox1", "", 224, 32, 145, 21},
    {"WebCraw_Lang", "QComboBox", "GroupBox1", "", 48, 32, 145, 21},
    {"WebCraw_Cat", "QComboBox", "GroupBox1", "", 288, 32, 145, 21},
    {"AllDeal_Cat", "QComboBox", "GroupBox1", "", 48, 32, 145, 21},
    {"Yellow_Cat", "QComboBox", "GroupBox1", "", 80, 40, 145, 21},
    {"Shopping_Cat", "QComboBox", "GroupBox1", "", 72, 32, 145, 21},
    {"TotalSeek_Cat", "QComboBox", "GroupBox1", "", 80, 32, 233, 21},
    {"MSN_Cat", "QComboBox", "GroupBox1", "", 112, 32, 145, 21},
    {"whatUseek_Cat", "QComboBox", "GroupBox1", "", 96, 32, 145, 21},
    // Submit Now!
    {"SpeedButton1", "QToolButton", "TabSheet4", "Submit", 16, 22, 75, 25},
    {"SpeedButton5", "QToolButton", "TabSheet4", "Stop", 100, 22, 75, 25},
    {"SpeedButton2", "QToolButton", "TabSheet4", "Next", 184, 22, 75, 25},
    {"GroupBox6", "QGroupBox", "TabSheet4", "", 16, 56, 432, 217},
    {"Label15", "QLabel", "TabSheet4", "Engine : ", 16, 280, 0, 0},
    {"Label18", "QLabel", "TabSheet4", "none", 64, 280, 0, 0},
    {"ProgressBar1", "QProgressBar", "TabSheet4", "", 16, 296, 150, 16},
    {"Label44", "QLabel", "TabSheet4", "0 %", 176, 296, 0, 0},
    {"Label35", "QLabel", "TabSheet4", "Time:", 352, 280, 0, 0},
    {"Label37", "QLabel", "TabSheet4", "00", 386, 280, 0, 0},
    {"Label36", "QLabel", "TabSheet4", ": 00", 402, 280, 0, 0},
    {"Label33", "QLabel", "TabSheet4", ": 00 ", 424, 280, 0, 0},
    // Special Offers!
    {"RxGIFAnimator1", "QLabel", "TabSheet5", "", 16, 32, 125, 125},
    {"Label21", "QLabel", "TabSheet5", "J O I N   T H E   A F F I L I A T E   N E T W O R K ", 152, 36, 0, 0},
    {"Label32", "QLabel", "TabSheet5", "Signup Today!", 368, 176, 0, 0},
    {"GroupBox2", "QGroupBox", "TabSheet5", "", 16, 192, 433, 7},
};

// Captions and widths of the engine check-boxes.
struct EngineBox
{
    // Engine number from 1 to 32, the same index used by checkBox(n) and state().engines.
    int engine;
    const char* caption;
    // A minimum width; the box may be wider to fit its caption.
    int width;
};
// Positions are not listed here but derived from the engine number in engineCheckBoxes.
const EngineBox EngineBoxes[] = {
    {1, "Altavista", 65},       {2, "Lycos", 49},           {3, "Excite", 49},
    {4, "Google", 57},          {5, "HotBot", 57},          {6, "Magellan", 65},
    {7, "Scrub The Web", 97},   {8, "Jayde Online", 81},    {9, "All the Web ", 81},
    {10, "Aeiwi ", 49},         {11, "Info Seek", 65},      {12, "Super Snooper", 97},
    {13, "Direct Hit", 65},     {14, "Voila ", 49},         {15, "Info Space", 73},
    {16, "Splat", 49},          {17, "Northern Light ", 89}, {18, "Web Crawler", 81},
    {19, "InfoHiway ", 65},     {20, "WebsMostLinked", 105}, {21, "AllDeal.com ", 81},
    {22, "Searchy.com", 81},    {23, "Infomak ", 57},       {24, "WhatsNu.com ", 97},
    {25, "Yellow Pages ", 81},  {26, "Worldshopping", 89},  {27, "OneSeek", 65},
    {28, "Total SEEK ", 73},    {29, "MSN Search", 81},     {30, "whatUseek", 73},
    {31, "EuroSeek", 73},       {32, "Go.com", 57},
};

// Caption of labels, of every QAbstractButton (push, tool and check buttons) and of group boxes;
// empty for anything else, so a table caption of "" matches edits and drop-downs.
QString textOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return {};
}

// The widest line of a label's text in its own font.
int textWidth(const QLabel* label)
{
    int widest = 0;
    // Lines are split on "\r\n" because multi-line captions here use that break; a one-line label
    // gives the width of its whole text.
    for (const QString& line : label->text().split(QStringLiteral("\r\n")))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    // Zero for an empty label, since the loop then only measures one empty line.
    return widest;
}
} // namespace

class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    // Everything the user finds before touching anything: first page, empty form, nothing ticked,
    // nothing running.
    void stateAfterStartUp()
    {
        MainWindowHarness h;
        auto& window = *h.window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Orlavo 2000"));
        QCOMPARE(h.find<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
                 QStringLiteral("TabSheet2"));
        QVERIFY(!h.saveEnabled());
        QVERIFY(h.action("SaveAs1")->isEnabled());
        // No project file is open yet, so the name is an empty string.
        QCOMPARE(window.state().projectFileName, std::string());
        // The start folder is the process's working directory at the moment the window was made.
        QCOMPARE(window.state().startFolder, std::filesystem::current_path().string());
        // Engines are indexed from 1, matching the check-box numbers.
        QCOMPARE(window.state().engines[1].name, std::string("Altavista"));

        for (const auto& field : orlavo::ProfileFields) {
            auto* control = h.find<QWidget>(QString::fromLatin1(field.name));
            // Each profile field is empty in its own way: line edits by text, drop-downs by no
            // text and index -1, the rest as plain text edits.
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                QVERIFY2(edit->text().isEmpty(), field.name);
            else if (auto* combo = qobject_cast<QComboBox*>(control))
                QVERIFY2(combo->currentText().isEmpty() && combo->currentIndex() == -1, field.name);
            else
                QVERIFY2(qobject_cast<QPlainTextEdit*>(control)->toPlainText().isEmpty(), field.name);
        }
        // All 32 engines are unticked both on screen and in the window's selection.
        for (int n = 1; n <= 32; ++n) {
            QVERIFY(!h.checkBox(n)->isChecked());
            QVERIFY(!h.selected(n));
        }
        // Pickers are hidden and have nothing chosen, yet are already filled with items.
        for (const auto& info : orlavo::allPickers()) {
            QComboBox* box = h.combo(info.name);
            QVERIFY2(box->isHidden(), info.name);
            QVERIFY2(box->currentText().isEmpty() && box->currentIndex() == -1, info.name);
            QVERIFY2(box->count() > 0, info.name);
        }
        // The Language and Category headings and the select-all hint start hidden with the
        // pickers.
        for (const char* name : {"Label19", "Label20", "Label46"})
            QVERIFY2(h.label(name)->isHidden(), name);
        const auto profile = window.currentProfile();
        // The profile read back from the empty form has these three entries empty too.
        QVERIFY(profile.AllDealCatID.empty() && profile.MSNCategoryID.empty()
                && profile.WhatUseekChk.empty());

        // Only Submit can be pressed until a run starts; Next and Stop begin disabled.
        QVERIFY(h.find<QToolButton>(QStringLiteral("SpeedButton1"))->isEnabled());
        QVERIFY(!h.find<QToolButton>(QStringLiteral("SpeedButton2"))->isEnabled());
        QVERIFY(!h.find<QToolButton>(QStringLiteral("SpeedButton5"))->isEnabled());
        QCOMPARE(h.find<QProgressBar>(QStringLiteral("ProgressBar1"))->value(), 0);
        // Both country lists hold the same number of entries.
        QCOMPARE(h.combo("Country_ID")->count(), 239);
        QCOMPARE(h.combo("Country")->count(), 239);
    }

    void windowIsFixedWithMinimiseOnlyAndItsFont()
    {
        MainWindowHarness h;
        h.window->show();
        // 8 points, 11 pixels at 96 dots per inch, whichever sans-serif stands in.
        QCOMPARE(h.window->font().pointSize(), 8);
        QCOMPARE(QFontInfo(h.edit("Company")->font()).pixelSize(), 11);
        // Same as the PageControl1 size in the table, so the pages fill the whole client area.
        QCOMPARE(h.window->centralWidget()->size(), QSize(471, 354));
        // Equal minimum and maximum sizes make the window fixed.
        QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
        const Qt::WindowFlags flags = h.window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // Minimise and close are offered, maximise is not.
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void menuItems()
    {
        MainWindowHarness h;
        const QList<QAction*> menus = h.window->menuBar()->actions();
        // Captions read as they are written; the "&" only marks the mnemonic.
        const auto caption = [](const QAction* item) { return item->text().remove(QLatin1Char('&')); };
        QCOMPARE(menus.size(), 3);
        QCOMPARE(caption(menus[0]), QStringLiteral("File"));
        // Tools is checked by object name and raw text, with its "&" kept.
        QCOMPARE(menus[1]->menu()->objectName(), QStringLiteral("Tools1"));
        QCOMPARE(menus[1]->text(), QStringLiteral("&Tools"));
        QCOMPARE(caption(menus[2]), QStringLiteral("Help"));
        QStringList file;
        // Each entry reads as objectName=caption, for example "Save1=Save", so one compare checks
        // order, names and captions together.
        for (QAction* item : menus[0]->menu()->actions())
            file << item->objectName() + QLatin1Char('=') + caption(item);
        QCOMPARE(file, QStringList({QStringLiteral("New1=New"), QStringLiteral("Open1=Open"),
                                    QStringLiteral("Save1=Save"), QStringLiteral("SaveAs1=Save As"),
                                    QStringLiteral("Exit1=Exit")}));
        // Only the first Help item is checked.
        QCOMPARE(menus[2]->menu()->actions().constFirst()->objectName(), QStringLiteral("About1"));
        QCOMPARE(caption(menus[2]->menu()->actions().constFirst()), QStringLiteral("About"));
    }

    void pagesInTabOrder()
    {
        MainWindowHarness h;
        auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
        // Object names do not follow tab order: TabSheet2 comes first and TabSheet1 second.
        const char* expected[][2] = {{"TabSheet2", "Contact Info"},
                                     {"TabSheet1", "Site Info"},
                                     {"TabSheet3", "Search Engine"},
                                     {"TabSheet4", "Submit Now!"},
                                     {"TabSheet5", "Special Offers!"}};
        // Exactly five pages, compared in order by object name and tab text.
        QCOMPARE(pages->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pages->widget(i)->objectName(), QString::fromLatin1(expected[i][0]));
            QCOMPARE(pages->tabText(i), QString::fromLatin1(expected[i][1]));
        }
    }

    void controlsTable()
    {
        MainWindowHarness h;
        h.window->show();
        auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
        // Each control is found by object name and checked for class, parent, caption, position
        // and, where given, size.
        for (const Control& c : Controls) {
            const QString name = QString::fromLatin1(c.name);
            auto* widget = h.find<QWidget>(name);
            // inherits takes the class name as a string and also accepts subclasses.
            QVERIFY2(widget->inherits(c.kind), c.name);
            if (*c.parent)
                QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
            QCOMPARE(textOf(widget), QString::fromUtf8(c.caption));
            // pos is relative to the parent widget, the same frame as the table's left and top.
            QCOMPARE(widget->pos(), QPoint(c.left, c.top));
            if (c.width)
                QCOMPARE(widget->size(), QSize(c.width, c.height));
            // Labels showing a movie, such as the advert picture, are not measured against text.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->movie()) {
                // As seen: a label in a font of its own takes its size when first shown.
                for (int i = 0; i < pages->count(); ++i)
                    if (pages->widget(i)->isAncestorOf(label))
                        pages->setCurrentIndex(i);
                // A label narrower than its widest line would clip it.
                QVERIFY2(label->width() >= textWidth(label), c.name);  // not clipped
            }
        }
    }

    void engineCheckBoxes()
    {
        MainWindowHarness h;
        const auto& engines = h.window->state().engines;
        // x of the four columns; the row is derived from the engine number.
        const int columns[] = {16, 120, 224, 336};
        for (const EngineBox& e : EngineBoxes) {
            QCheckBox* box = h.checkBox(e.engine);
            QCOMPARE(box->parentWidget()->objectName(), QStringLiteral("TabSheet3"));
            // Engine 7: (7-1)%4 = 2 gives x 224, (7-1)/4 = 1 gives y 24+24 = 48. Engine 32: x 336,
            // y 24+24*7 = 192.
            QCOMPARE(box->pos(), QPoint(columns[(e.engine - 1) % 4], 24 + 24 * ((e.engine - 1) / 4)));
            QCOMPARE(box->height(), 17);
            QVERIFY(box->width() >= e.width);
            QVERIFY(box->width() >= box->sizeHint().width());  // caption not clipped
            // Engines 4, 8, ... 32 end a row and have no right neighbour; for the others, e.g.
            // engine 3, the right edge must lie left of engine 4's x.
            if (e.engine % 4 != 0)  // does not reach into the next column
                QVERIFY(box->geometry().right() < h.checkBox(e.engine + 1)->x());
            // Captions are the engines' names; some end in one blank.
            const QString caption = QString::fromLatin1(e.caption);
            QCOMPARE(box->text(), caption);
            // A caption with one trailing blank maps to the engine name without it; other captions
            // match the name as written.
            const QString name = caption.endsWith(QLatin1Char(' ')) ? caption.chopped(1) : caption;
            // The state's engine list is indexed by the same engine number as the check-box.
            QCOMPARE(QString::fromStdString(engines[e.engine].name), name);
        }
    }

    void selectAllHintText()
    {
        MainWindowHarness h;
        QLabel* hint = h.label("Label46");
        // The text keeps its "\r\n" breaks and doubled blanks exactly; textWidth measures each
        // line between the breaks.
        QCOMPARE(hint->text(),
                 QStringLiteral("Not All search engine can be selected by the \"select all\" "
                                "button. Some search  engine \r\nrequire  you  to  pick a "
                                "category.   Please  select it  once  and  Orlavo  will \r\n"
                                "remember your answer for next time use."));
        QCOMPARE(hint->pos(), QPoint(16, 16));
        QCOMPARE(hint->height(), 39);
        // At least 408 pixels, and never narrower than its widest line.
        QVERIFY(hint->width() >= 408 && hint->width() >= textWidth(hint));
        // The hint's right edge stays inside GroupBox1's width.
        QVERIFY(hint->geometry().right() < h.find<QWidget>(QStringLiteral("GroupBox1"))->width());
    }

    // Tab from the page's tabs walks the page in this order and comes back to the tabs.
    void keyboardOrder_data()
    {
        QTest::addColumn<int>("page");
        // Zero ticks nothing; otherwise the engine number whose check-box is clicked before the
        // walk.
        QTest::addColumn<int>("ticked");  // an engine ticked first, to show its pickers
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Contact Info")
            << 0 << 0
            << QStringList{"Company", "Email", "First_Name", "Last_Name", "Street", "City",
                           "State", "Zip", "Country_ID", "Country", "Phone", "Fax"};
        QTest::newRow("Site Info") << 1 << 0 << QStringList{"Title", "URL", "KeyWords", "Description"};
        // Builds the engine page order: CheckBox1 to 3, then whichever pickers are shown, then
        // CheckBox4 to 31, both buttons, and CheckBox32 last. With no pickers that is 34 names.
        const auto enginePage = [](const QStringList& pickers) {
            QStringList order{"CheckBox1", "CheckBox2", "CheckBox3"};
            order << pickers;
            for (int n = 4; n <= 31; ++n)
                order << QStringLiteral("CheckBox%1").arg(n);
            return order << "Button1" << "Button2" << "CheckBox32";
        };
        QTest::newRow("Search Engine, Excite's pickers")
            << 2 << 3 << enginePage({"Excite_Lang", "Excite_Cat"});
        // MSN's picker also comes right after CheckBox3, not beside check-box 29.
        QTest::newRow("Search Engine, MSN's picker") << 2 << 29 << enginePage({"MSN_Cat"});
        QTest::newRow("Search Engine, no pickers") << 2 << 1 << enginePage({});
        // These pages have nothing that takes focus, the speed buttons included, so one Tab goes
        // straight back to the tabs.
        QTest::newRow("Submit Now!") << 3 << 0 << QStringList();
        QTest::newRow("Special Offers!") << 4 << 0 << QStringList();
    }

    void keyboardOrder()
    {
        QFETCH(int, page);
        QFETCH(int, ticked);
        QFETCH(QStringList, expected);
        MainWindowHarness h;
        auto& window = *h.window;
        window.show();
        // Tab handling needs the window active, so activation is asked for and then waited on.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentIndex(page);
        // Clicking the check-box shows that engine's pickers, so they join the walk.
        if (ticked)
            h.checkBox(ticked)->click();

        QWidget* tabs = pages->tabBar();
        // The walk starts on the tab bar and must end there.
        tabs->setFocus();
        QStringList seen;
        // At most one press per expected widget plus one to get back to the tabs; an extra widget
        // leaves seen longer than expected and the compare fails.
        for (int i = 0; i <= expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Back on the tabs means the page's order is complete.
            if (focus == tabs)
                break;
            // An editable drop-down's focus sits in its line edit.
            if (qobject_cast<QComboBox*>(focus->parentWidget()))
                focus = focus->parentWidget();
            seen << focus->objectName();
        }
        QCOMPARE(seen, expected);
        // The last press must have returned focus to the tab bar, proving the walk wrapped round.
        QCOMPARE(QApplication::focusWidget(), tabs);
    }

    void secondaryWindowsAndLinks()
    {
        MainWindowHarness h;
        // The test builds its own secondary windows and attaches them before showing the main
        // window.
        orlavo::ui::CountryIdWindow countryIdWindow(h.window.get());
        orlavo::ui::AboutWindow aboutWindow(h.window.get(), h.opener, h.dialogs);
        h.window->setSecondaryWindows(&countryIdWindow, &aboutWindow);
        h.window->show();

        // The View country ID button opens only the country ID window, not About.
        h.find<QToolButton>(QStringLiteral("SpeedButton6"))->click();
        QVERIFY(countryIdWindow.isVisible());
        QVERIFY(!aboutWindow.isVisible());
        countryIdWindow.hide();
        // Opening the country ID window disables the main window, as the F2 key test checks, so it
        // is enabled again before About is triggered.
        h.window->setEnabled(true);
        h.action("About1")->trigger();
        QVERIFY(aboutWindow.isVisible());

        // The advert picture and "Signup Today!" open the same address; a
        // right click, or a press released off the control, opens nothing.
        const auto release = [](QWidget* target, Qt::MouseButton button, QPointF at = {5, 5}) {
            // Only a release is sent, straight to the label; the local point is mapped to the
            // screen for the global position.
            QMouseEvent event(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                              button, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        // These three open nothing: a right button, a release 20 pixels left of the label, and one
        // at x 130, past the picture's width of 125.
        release(h.label("RxGIFAnimator1"), Qt::RightButton);
        release(h.label("Label32"), Qt::LeftButton, QPointF(-20, 5));
        release(h.label("RxGIFAnimator1"), Qt::LeftButton, QPointF(130, 5));
        // Left releases inside the picture and inside Label32 each open the address once.
        release(h.label("RxGIFAnimator1"), Qt::LeftButton);
        release(h.label("Label32"), Qt::LeftButton);
        const QString affiliate = QString::fromStdString(orlavo::affiliateAddress());
        // Exactly two openings, both of the same affiliate address, in that order.
        QCOMPARE(h.opener.opened, QStringList({affiliate, affiliate}));
        QCOMPARE(h.label("Label32")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(h.label("RxGIFAnimator1")->cursor().shape(), Qt::PointingHandCursor);
    }

    // Many category items are wider than their picker; the open list is not.
    void dropDownListsShowWholeItems()
    {
        MainWindowHarness h;
        h.window->show();
        auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
        // Every drop-down in the window, pickers and country lists alike.
        for (QComboBox* box : h.window->findChildren<QComboBox*>()) {
            QWidget* page = box->parentWidget();
            // Pickers sit inside GroupBox1, not on the page itself, so parents are walked up until
            // one is a page of the tab widget.
            while (pages->indexOf(page) < 0)
                page = page->parentWidget();
            // The drop-down's page is made current so its list can open on screen.
            pages->setCurrentWidget(page);
            box->show();  // pickers are hidden until their engine is ticked
            box->showPopup();
            QAbstractItemView* list = box->view();
            QVERIFY2(list->isVisible(), qPrintable(box->objectName()));
            // The open list's viewport must be at least as wide as the widest item's hint, so no
            // item is cut off.
            QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0),
                     qPrintable(box->objectName()));
            box->hidePopup();
        }
    }

    // With NoFocus none of the four speed buttons joins the Tab order, which the keyboard order
    // test relies on.
    void speedButtonsTakeNoFocus()
    {
        MainWindowHarness h;
        for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton5", "SpeedButton6"})
            QCOMPARE(h.find<QToolButton>(QString::fromLatin1(name))->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(TestMainWindowLayout)
#include "test_main_window_layout.moc"
