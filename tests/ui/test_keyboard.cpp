// The keyboard: menu mnemonics, the standard file shortcuts, and the keys of
// Submit, Stop, Next and "View country ID". Each key does its command, from
// any page, and none of them types into the field that has the focus.
#include "main_window_harness.h"
#include "ui/main_window/about_window.h"
#include "ui/main_window/country_id_window.h"

#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {
// Fixture for the key tests: a harness whose main window is shown with its country ID and About
// windows attached, so the F2 key has a window to open.
struct Windows : MainWindowHarness
{
    // Members are built after the harness base, so window already exists when it is passed as the
    // parent here; both windows live exactly as long as the fixture.
    orlavo::ui::CountryIdWindow countryIdWindow{window.get()};
    orlavo::ui::AboutWindow aboutWindow{window.get(), opener, dialogs};

    Windows()
    {
        // The F2 row watches countryIdWindow, so the main window is handed this very object before
        // it is shown.
        window->setSecondaryWindows(&countryIdWindow, &aboutWindow);
        window->show();
    }
    QToolButton* button(const char* name) const { return find<QToolButton>(QString::fromLatin1(name)); }
    // The widget of the current tab, used to tell which page a run key leaves showing.
    QWidget* page() const { return find<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget(); }
};

// True only when exactly one file dialog was requested and it is of the given kind; none, or a
// second request, fails it.
bool asked(MainWindowHarness& h, orlavo::ui::FileDialogRequest::Kind kind)
{
    return h.dialogs.fileRequests.size() == 1 && h.dialogs.fileRequests[0].kind == kind;
}
} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void eachKeyDoesItsCommandAndTypesNothing()
    {
        using Kind = orlavo::ui::FileDialogRequest::Kind;
        // Puts text in Company so the form counts as changed, giving New something to ask about
        // and Save something to write.
        const auto modify = [](MainWindowHarness& h) { h.edit("Company")->setText(QStringLiteral("x")); };
        // A run button's key clicks it, on the Submit Now! page, where the run shows.
        const auto clicks = [](const char* button) {
            return [button](Windows& w) {
                // The spy starts when watch is called, before the key is sent; the shared_ptr lets
                // the copyable std::function own it.
                auto clicked = std::make_shared<QSignalSpy>(w.button(button), &QToolButton::clicked);
                // Captures w by reference, which holds because the check runs inside the same loop
                // pass that owns w.
                return std::function<bool()>([clicked, &w] {
                    return clicked->size() == 1
                        && w.page()->objectName() == QStringLiteral("TabSheet4");
                });
            };
        };
        // Each row has a name for failure messages, its keys, an optional prepare step run first,
        // and watch, which starts observing and returns the check to run after the key.
        const struct
        {
            const char* name;
            QKeySequence keys;
            std::function<void(Windows&)> prepare;
            std::function<std::function<bool()>(Windows&)> watch;
        } rows[] = {
            {"New", QKeySequence(QStringLiteral("Ctrl+N")),
             [&](Windows& w) {
                 modify(w);
                 // Queues Discard as the answer to the save-changes question, so New goes on and
                 // empties the form.
                 w.dialogs.saveAnswers << orlavo::ui::SaveChangesAnswer::Discard;
             },
             [](Windows& w) {
                 return std::function<bool()>([&w] {
                     // Exactly one save question was asked and Company came back empty.
                     return w.dialogs.saveQuestions == 1 && w.edit("Company")->text().isEmpty();
                 });
             }},
            {"Open", QKeySequence(QStringLiteral("Ctrl+O")), {},
             [](Windows& w) { return std::function<bool()>([&w] { return asked(w, Kind::Open); }); }},
            {"Save", QKeySequence(QStringLiteral("Ctrl+S")), [&](Windows& w) { modify(w); },
             [](Windows& w) { return std::function<bool()>([&w] { return asked(w, Kind::Save); }); }},
            {"Save As", QKeySequence(QStringLiteral("Ctrl+Shift+S")), {},
             [](Windows& w) { return std::function<bool()>([&w] { return asked(w, Kind::Save); }); }},
            {"Exit", QKeySequence(QStringLiteral("Ctrl+Q")), {},
             [](Windows& w) { return std::function<bool()>([&w] { return !w.window->isVisible(); }); }},
            {"Submit", QKeySequence(QStringLiteral("F5")), {}, clicks("SpeedButton1")},
            {"Stop", QKeySequence(QStringLiteral("Shift+F5")),
             [](Windows& w) { w.button("SpeedButton5")->setEnabled(true); }, clicks("SpeedButton5")},
            {"Next", QKeySequence(QStringLiteral("F6")),
             [](Windows& w) { w.button("SpeedButton2")->setEnabled(true); }, clicks("SpeedButton2")},
            {"View country ID", QKeySequence(QStringLiteral("F2")), {},
             [](Windows& w) {
                 // F2 shows the country ID window and leaves the main window disabled while it is
                 // up.
                 return std::function<bool()>([&w] { return w.countryIdWindow.isVisible() && !w.window->isEnabled(); });
             }},
            {"File menu", QKeySequence(QStringLiteral("Alt+F")), {},
             [](Windows& w) {
                 return std::function<bool()>([&w] { return w.find<QMenu>(QStringLiteral("File1"))->isVisible(); });
             }},
            {"Help menu", QKeySequence(QStringLiteral("Alt+H")), {},
             [](Windows& w) {
                 return std::function<bool()>([&w] { return w.find<QMenu>(QStringLiteral("Help1"))->isVisible(); });
             }},
        };
        // A fresh Windows for each row, so a changed form, open window or open menu from one key
        // cannot affect the next.
        for (const auto& row : rows) {
            Windows w;
            // Key events only reach the shortcuts of an active window.
            QVERIFY2(QTest::qWaitForWindowActive(w.window.get()), row.name);
            if (row.prepare)
                row.prepare(w);
            // Read after prepare, so the change made by modify counts as the state before the key.
            const bool modifiedBefore = w.saveEnabled();
            // Watching starts before the key press, so click spies catch it.
            const std::function<bool()> happened = row.watch(w);
            // The focus is in a field on another page than the run buttons.
            QLineEdit* field = w.edit("Street");
            // Street lies on Contact Info; any key that typed would leave text in it.
            field->setFocus();
            QTest::keySequence(field, row.keys);
            QVERIFY2(happened(), row.name);
            QVERIFY2(field->text().isEmpty(), row.name);
            // New is left out: after Discard it starts a fresh, unchanged form, so saveEnabled may
            // differ from before.
            if (qstrcmp(row.name, "New") != 0)
                QVERIFY2(w.saveEnabled() == modifiedBefore, row.name);
            // Closes what Alt+F, Alt+H and F2 opened before the fixture is torn down.
            for (QMenu* menu : w.window->findChildren<QMenu*>())
                menu->close();
            w.countryIdWindow.close();
        }
    }

    // F6 with Next disabled neither clicks it nor switches to the Submit Now! page.
    void aDisabledButtonsKeyDoesNothing()
    {
        Windows w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Next is disabled at start-up; the test relies on that.
        QVERIFY(!w.button("SpeedButton2")->isEnabled());
        QSignalSpy next(w.button("SpeedButton2"), &QToolButton::clicked);
        QTest::keyClick(w.edit("Company"), Qt::Key_F6);
        QCOMPARE(next.size(), 0);
        // Still on Contact Info shows the key did not move to the run page.
        QCOMPARE(w.page()->objectName(), QStringLiteral("TabSheet2"));
    }

    void keysAreNamedWhereTheCommandIs()
    {
        Windows w;
        const struct
        {
            const char* button;
            const char* toolTip;
        } buttons[] = {
            {"SpeedButton1", "Submit (F5)"},
            {"SpeedButton5", "Stop (Shift+F5)"},
            {"SpeedButton2", "Next (F6)"},
            {"SpeedButton6", "View country ID (F2)"},
        };
        for (const auto& b : buttons)
            QCOMPARE(w.button(b.button)->toolTip(), QString::fromLatin1(b.toolTip));
        // The key name goes only in the tool tip; the button text stays the bare caption.
        QCOMPARE(w.button("SpeedButton1")->text(), QStringLiteral("Submit"));

        // The menu shows each item's keys beside it.
        QCOMPARE(w.action("SaveAs1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(w.action("Exit1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
