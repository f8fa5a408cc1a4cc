// Engine check-boxes, the option box, Select All / Unselect All and the coded pickers.
#include "main_window_harness.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Lists every picker the option box can show. visibleChildren walks them in this order and then
// the labels, and each expected list in the tests follows that same order.
const char* const PickerNames[] = {"Excite_Lang",  "Excite_Cat",    "Yellow_Cat",   "Shopping_Cat",
                                   "Magellan_Lang", "Magellan_Cat", "WebCraw_Lang", "WebCraw_Cat",
                                   "Jayde_Cat",    "AllDeal_Cat",   "TotalSeek_Cat", "MSN_Cat",
                                   "whatUseek_Cat"};

// Collects the names of the pickers and labels that are not hidden, pickers first. isHidden is
// used rather than isVisible so the result does not depend on whether the window has been shown.
QStringList visibleChildren(const MainWindowHarness& h)
{
    QStringList shown;
    for (const char* name : PickerNames) {
        if (!h.combo(name)->isHidden())
            shown << QString::fromLatin1(name);
    }
    for (const char* name : {"Label19", "Label20", "Label46"}) {
        if (!h.label(name)->isHidden())
            shown << QString::fromLatin1(name);
    }
    return shown;
}

// Types key by key into the line edit so the edit signals fire as they would for a user. The combo
// must be editable, because lineEdit() returns null otherwise.
void typeInto(QComboBox* box, const QString& text)
{
    QTest::keyClicks(box->lineEdit(), text);
}
} // namespace

class TestEngineSelection : public QObject
{
    Q_OBJECT

private slots:
    void tickingShowsTheEnginesPickers_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        // Only the ten engines listed here have pickers. An empty language means the engine has a
        // category picker only.
        const struct
        {
            int engine;
            const char* language;
            const char* category;
            const char* caption;
        } withPickers[] = {
            {3, "Excite_Lang", "Excite_Cat", "Category"},
            {6, "Magellan_Lang", "Magellan_Cat", "Category"},
            {8, "", "Jayde_Cat", "Category"},
            {18, "WebCraw_Lang", "WebCraw_Cat", "Category"},
            {21, "", "AllDeal_Cat", "Category"},
            {25, "", "Yellow_Cat", "Business Classification"},
            {26, "", "Shopping_Cat", "Category"},
            {28, "", "TotalSeek_Cat", "Category"},
            {29, "", "MSN_Cat", "Category"},
            {30, "", "whatUseek_Cat", "Category"},
        };
        // Engines 1 to 32 each get a row, and an engine not in the table keeps three empty
        // strings, so no picker and no label are expected. For example, engine 8 gets no language,
        // Jayde_Cat and the caption "Category".
        for (int n = 1; n <= 32; ++n) {
            QString language, category, caption;
            for (const auto& row : withPickers) {
                if (row.engine == n) {
                    language = QString::fromLatin1(row.language);
                    category = QString::fromLatin1(row.category);
                    caption = QString::fromLatin1(row.caption);
                }
            }
            QTest::addRow("engine %d", n) << n << language << category << caption;
        }
    }

    void tickingShowsTheEnginesPickers()
    {
        QFETCH(int, engine);
        QFETCH(QString, language);
        QFETCH(QString, category);
        QFETCH(QString, caption);
        MainWindowHarness h;

        // click() toggles the box and emits the same signals as a user click, so the selected flag
        // and the Save enabling follow the tick.
        h.checkBox(engine)->click();
        QVERIFY(h.checkBox(engine)->isChecked());
        QVERIFY(h.selected(engine));
        QVERIFY(h.saveEnabled());

        QStringList expected;
        if (!language.isEmpty()) {
            expected << language;
            // The language picker takes the first slot at x 16, with its caption label above it at
            // y 16.
            QCOMPARE(h.combo(qPrintable(language))->pos(), QPoint(16, 32));
            QCOMPARE(h.label("Label19")->pos(), QPoint(16, 16));
            QCOMPARE(h.label("Label19")->text(), QStringLiteral("Language"));
        }
        if (!category.isEmpty()) {
            expected << category;
            // The category picker takes the first slot when there is no language picker, and the
            // second slot at x 176 beside one. Engine 3 has both, so its category sits at 176;
            // engine 8 has no language, so its category sits at 16.
            const int slot = language.isEmpty() ? 16 : 176;
            QComboBox* picker = h.combo(qPrintable(category));
            QCOMPARE(picker->pos(), QPoint(slot, 32));
            // The TotalSeek_Cat picker is 233 wide; every other category picker is 145.
            QCOMPARE(picker->width(), category == QStringLiteral("TotalSeek_Cat") ? 233 : 145);
            QCOMPARE(h.label("Label20")->pos(), QPoint(slot, 16));
            QCOMPARE(h.label("Label20")->text(), caption);
            // The caption must fit: the label is at least as wide as the caption measured in the
            // label's own font.
            QVERIFY(h.label("Label20")->width()
                    >= h.label("Label20")->fontMetrics().horizontalAdvance(caption));
        }
        // The labels are appended after the pickers because visibleChildren lists pickers first.
        if (!language.isEmpty())
            expected << QStringLiteral("Label19");
        if (!category.isEmpty())
            expected << QStringLiteral("Label20");
        QCOMPARE(visibleChildren(h), expected);

        // Unticking empties the option box.
        h.checkBox(engine)->click();
        QVERIFY(!h.checkBox(engine)->isChecked());
        QVERIFY(!h.selected(engine));
        QCOMPARE(visibleChildren(h), QStringList());
    }

    // Ticking a second engine replaces the option box contents: both the caption and the visible
    // set switch to the last engine ticked, even though engine 25 stays ticked.
    void categoryCaptionDoesNotCarryOver()
    {
        MainWindowHarness h;
        h.checkBox(25)->click();
        QCOMPARE(h.label("Label20")->text(), QStringLiteral("Business Classification"));
        h.checkBox(8)->click();
        QCOMPARE(h.label("Label20")->text(), QStringLiteral("Category"));
        QCOMPARE(visibleChildren(h), QStringList({"Jayde_Cat", "Label20"}));
    }

    void checkBoxFollowsMouseAndKeyboard()
    {
        MainWindowHarness h;
        h.window->show();
        QCheckBox* box = h.checkBox(7);

        // Right and middle buttons change nothing.
        QTest::mouseClick(box, Qt::RightButton);
        QTest::mouseClick(box, Qt::MiddleButton);
        QVERIFY(!box->isChecked() && !h.selected(7) && !h.saveEnabled());

        // A press released outside the box toggles nothing, so nothing follows.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-40, -40));
        QVERIFY(!box->isChecked() && !h.selected(7) && !h.saveEnabled());

        // A full press and release inside the box ticks it, and the selected flag and Save
        // enabling follow.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8));
        QVERIFY(box->isChecked() && h.selected(7) && h.saveEnabled());

        // The space bar toggles the tick and selected follows it.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QVERIFY(!h.selected(7));
        h.checkBox(3)->setFocus();
        QTest::keyClick(h.checkBox(3), Qt::Key_Space);
        QVERIFY(h.checkBox(3)->isChecked() && h.selected(3));
        // A keyboard tick shows the engine's pickers just as a click does.
        QCOMPARE(visibleChildren(h), QStringList({"Excite_Lang", "Excite_Cat", "Label19", "Label20"}));
    }

    // The text picked stays in the combo through an untick, which hides the pickers, and through
    // New; ticking again shows the same text.
    void pickersKeepTheirTextsAcrossUntickAndNew()
    {
        MainWindowHarness h;
        h.checkBox(3)->click();
        h.pick("Excite_Lang", 1);
        const QString picked = h.combo("Excite_Lang")->currentText();
        QVERIFY(!picked.isEmpty());
        h.checkBox(3)->click();  // untick
        // The ticks and the pick made the profile modified, so New asks first. Discard lets it go
        // on without saving.
        h.dialogs.saveAnswers << orlavo::ui::SaveChangesAnswer::Discard;
        h.action("New1")->trigger();
        h.checkBox(3)->click();
        QCOMPARE(h.combo("Excite_Lang")->currentText(), picked);
        QVERIFY(!h.combo("Excite_Lang")->isHidden());
    }

    void selectAll_data()
    {
        QTest::addColumn<QStringList>("filled");   // pickers given a text first
        QTest::addColumn<QList<int>>("ticked");    // of the ten engines with pickers
        QTest::newRow("nothing picked") << QStringList() << QList<int>();
        QTest::newRow("Excite language only") << QStringList{"Excite_Lang"} << QList<int>();
        QTest::newRow("Web Crawler category only") << QStringList{"WebCraw_Cat"} << QList<int>();
        QTest::newRow("Magellan both") << QStringList{"Magellan_Lang", "Magellan_Cat"} << QList<int>{6};
        QTest::newRow("every picker")
            << QStringList{"Excite_Lang", "Excite_Cat", "Magellan_Lang", "Magellan_Cat",
                           "Jayde_Cat", "WebCraw_Lang", "WebCraw_Cat", "AllDeal_Cat",
                           "Yellow_Cat", "Shopping_Cat", "TotalSeek_Cat", "MSN_Cat",
                           "whatUseek_Cat"}
            << QList<int>{3, 6, 8, 18, 21, 25, 26, 28, 29, 30};
        QTest::newRow("single-picker engines")
            << QStringList{"Jayde_Cat", "AllDeal_Cat", "Yellow_Cat", "Shopping_Cat",
                           "TotalSeek_Cat", "MSN_Cat", "whatUseek_Cat"}
            << QList<int>{8, 21, 25, 26, 28, 29, 30};
    }

    void selectAll()
    {
        QFETCH(QStringList, filled);
        QFETCH(QList<int>, ticked);
        MainWindowHarness h;
        for (const QString& name : filled)
            typeInto(h.combo(qPrintable(name)), QStringLiteral("typed"));  // no list item
        // Save is disabled by hand so that the check after Select All shows that Select All itself
        // marks the profile modified.
        h.action("Save1")->setEnabled(false);

        h.find<QPushButton>(QStringLiteral("Button2"))->click();
        const QList<int> withPickers{3, 6, 8, 18, 21, 25, 26, 28, 29, 30};
        for (int n = 1; n <= 32; ++n) {
            // Select All always ticks an engine without pickers. An engine with pickers is ticked
            // only when the row lists it, which the data does only when all its pickers hold text.
            // With only Excite_Lang filled, engine 3 stays unticked.
            const bool expected = !withPickers.contains(n) || ticked.contains(n);
            QCOMPARE(h.checkBox(n)->isChecked(), expected);
            QCOMPARE(h.selected(n), expected);
        }
        QVERIFY(h.saveEnabled());
        // After Select All, the option box shows only the Label46 label and no picker.
        QCOMPARE(visibleChildren(h), QStringList({"Label46"}));
    }

    void selectAllNeverUnticksAndRepeats()
    {
        MainWindowHarness h;
        // Engine 29 is ticked with its picker empty. Select All must leave it ticked, and a second
        // Select All must change no box.
        h.checkBox(29)->click();  // ticked with an empty picker
        auto* selectAll = h.find<QPushButton>(QStringLiteral("Button2"));
        selectAll->click();
        QVERIFY(h.checkBox(29)->isChecked() && h.selected(29));
        QList<bool> once;
        for (int n = 1; n <= 32; ++n)
            once << h.checkBox(n)->isChecked();
        selectAll->click();
        for (int n = 1; n <= 32; ++n)
            QCOMPARE(h.checkBox(n)->isChecked(), once[n - 1]);
    }

    void unselectAll()
    {
        MainWindowHarness h;
        h.find<QPushButton>(QStringLiteral("Button2"))->click();
        // Disabled again so the check below shows that Unselect All marks the profile modified.
        h.action("Save1")->setEnabled(false);
        h.find<QPushButton>(QStringLiteral("Button1"))->click();
        for (int n = 1; n <= 32; ++n)
            QVERIFY(!h.checkBox(n)->isChecked() && !h.selected(n));
        QVERIFY(h.saveEnabled());
        QCOMPARE(visibleChildren(h), QStringList());
    }

    void hintHidesOnMouseMoveAndPageChange()
    {
        MainWindowHarness h;
        auto* box = h.find<QGroupBox>(QStringLiteral("GroupBox1"));
        auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
        // Page 2 is chosen before Select All so that the page change later in the test has a page
        // to leave and come back to.
        pages->setCurrentIndex(2);
        h.find<QPushButton>(QStringLiteral("Button2"))->click();
        QVERIFY(!h.label("Label46")->isHidden());
        // The move is sent straight to the group box with no button held. The point is in the
        // box's own coordinates, with its global position mapped from the box.
        QMouseEvent move(QEvent::MouseMove, QPointF(420, 8), box->mapToGlobal(QPointF(420, 8)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QCOMPARE(visibleChildren(h), QStringList());

        // A move keeps an engine's pickers; a page change hides them.
        h.checkBox(3)->click();
        QApplication::sendEvent(box, &move);
        // There are four: both pickers of engine 3 and their two labels.
        QCOMPARE(visibleChildren(h).size(), 4);
        // Switching away and back counts as a page change and empties the option box, although
        // engine 3 stays ticked.
        pages->setCurrentIndex(0);
        pages->setCurrentIndex(2);
        QCOMPARE(visibleChildren(h), QStringList());
    }

    // Each code is the value the profile must hold after that item is picked, compared as text.
    void codedPickersSetTheirCodes_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("code");
        QTest::newRow("MSN sub-category") << "MSN_Cat" << "--Movies/TV" << "1129415";
        QTest::newRow("MSN heading") << "MSN_Cat" << "Entertainment" << "1266051";
        QTest::newRow("MSN last") << "MSN_Cat" << "--Weather" << "1129424";
        QTest::newRow("AllDeal last") << "AllDeal_Cat" << "Teen Interests" << "38";
        QTest::newRow("whatUseek last") << "whatUseek_Cat" << "Travel & Leisure" << "363";
    }

    void codedPickersSetTheirCodes()
    {
        QFETCH(QString, picker);
        QFETCH(QString, item);
        QFETCH(QString, code);
        MainWindowHarness h;
        QComboBox* box = h.combo(qPrintable(picker));
        const int index = box->findText(item);
        QVERIFY(index >= 0);
        h.pick(qPrintable(picker), index);
        // Reads a fresh profile on each call, so the second check sees any change the typing made.
        // Any picker other than the first two names reads WhatUseekChk.
        auto codeNow = [&] {
            const auto profile = h.window->currentProfile();
            if (picker == QStringLiteral("MSN_Cat"))
                return profile.MSNCategoryID;
            if (picker == QStringLiteral("AllDeal_Cat"))
                return profile.AllDealCatID;
            return profile.WhatUseekChk;
        };
        QCOMPARE(QString::fromStdString(codeNow()), code);
        QVERIFY(h.saveEnabled());  // a pick is saved, so it marks the profile modified

        // Typing over the pick selects no item: the code stays.
        typeInto(box, QStringLiteral("x"));
        QCOMPARE(QString::fromStdString(codeNow()), code);
    }

    void whatUseekPositionFollowsThePick()
    {
        MainWindowHarness h;
        // Picking item index 1 stores position 2, and typing a text that matches no item sets the
        // position to 0.
        h.pick("whatUseek_Cat", 1);
        QCOMPARE(h.window->currentProfile().whatUseek_Pick, 2);
        typeInto(h.combo("whatUseek_Cat"), QStringLiteral("y"));
        QCOMPARE(h.window->currentProfile().whatUseek_Pick, 0);
    }

    void typingInATextPickerMarksModified()
    {
        MainWindowHarness h;
        // This picker takes free text: what is typed goes into the profile unchanged and marks it
        // modified.
        typeInto(h.combo("TotalSeek_Cat"), QStringLiteral("Sports"));
        QVERIFY(h.saveEnabled());
        QCOMPARE(h.window->currentProfile().TotalSeek_Cat, std::string("Sports"));
    }

    // Neither completion nor Enter turns a typed text into a list item.
    void typedTextStaysAsTyped_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower-case country code") << "Country_ID" << "us";
        QTest::newRow("prefix of a country") << "Country" << "Uni";
        QTest::newRow("prefix of a language") << "Excite_Lang" << "Fr";
        QTest::newRow("category in another case") << "TotalSeek_Cat" << "sports";
    }

    void typedTextStaysAsTyped()
    {
        QFETCH(QString, combo);
        QFETCH(QString, typed);
        MainWindowHarness h;
        QComboBox* box = h.combo(qPrintable(combo));
        typeInto(box, typed);
        // Return is pressed because an editable combo can turn typed text into an item on Return.
        // Here the text must stay as typed, and index -1 shows that no item is current.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(box->currentText(), typed);
        QCOMPARE(box->currentIndex(), -1);
    }
};

QTEST_MAIN(TestEngineSelection)
#include "test_engine_selection.moc"
