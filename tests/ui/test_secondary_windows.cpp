// The country ID and About windows: their lifecycle over the main window, the
// reference text, the links and the shadowed labels.
#include "core/catalogue/addresses.h"
#include "core/catalogue/countries.h"
#include "recording_opener.h"
#include "scripted_dialogs.h"
#include "ui/main_window/about_window.h"
#include "ui/main_window/country_id_window.h"
#include "ui/widgets/shadow_label.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>


using orlavo::ui::ShadowLabel;
using orlavo::ui::CountryIdWindow;
using orlavo::ui::AboutWindow;

namespace {

// Fixture shared by the tests: a shown main window of fixed size, plus both secondary windows
// built over it, with the recording opener and scripted dialogs handed to About so link clicks and
// error messages can be read back by the test.
struct Windows
{
    QWidget mainWindow;
    RecordingOpener opener;
    ScriptedDialogs dialogs;
    CountryIdWindow* countryIdWindow;
    AboutWindow* aboutWindow;

    Windows()
    {
        mainWindow.resize(471, 354);
        mainWindow.show();
        countryIdWindow = new CountryIdWindow(&mainWindow);
        aboutWindow = new AboutWindow(&mainWindow, opener, dialogs);
    }

    // Picks the window a data row exercises: true gives About, false the country ID window; the
    // casts give both arms of the conditional the one type QWidget*, which two unrelated pointer
    // types would not have.
    QWidget* window(bool about) const
    {
        return about ? static_cast<QWidget*>(aboutWindow) : static_cast<QWidget*>(countryIdWindow);
    }
    // Each window is shown through its own showWindow; the function is const because it changes
    // only the pointed-to windows, not the fixture.
    void show(bool about) const { about ? aboutWindow->showWindow() : countryIdWindow->showWindow(); }
};

// Both windows name their OK button SpeedButton1, so one lookup serves either; findChild returns
// null when no such child exists.
QToolButton* okButton(QWidget* window)
{
    return window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
}

// The top and right edges of the pixels of one colour, or -1 if there are none.
struct Edges
{
    // Stays -1 until a matching pixel is found; rows are scanned from the top, so the first match
    // fixes it.
    int top = -1;
    // The largest column of any matching pixel, -1 if none.
    int right = -1;
};
// Compares exact colour values, so blended edge pixels never count; the shadow test turns
// anti-aliasing off for this. Example: matches at (5,3) and (9,7) give top 3 and right 9.
Edges edgesOf(const QImage& image, QRgb colour)
{
    Edges edges;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour)
                continue;
            if (edges.top < 0)
                edges.top = y;
            // Right is a running maximum over every row, since the rightmost pixel may lie in any
            // row, not in the first.
            edges.right = std::max(edges.right, x);
        }
    }
    return edges;
}

} // namespace

class TestSecondaryWindows : public QObject
{
    Q_OBJECT
private slots:
    void lifecycle_data();
    void lifecycle();
    // Reuses the single "about" column and the two rows of lifecycle_data, so this test also runs
    // once per window.
    void staysAboveTheMainWindow_data() { lifecycle_data(); }
    void staysAboveTheMainWindow();
    void escapeAndEnterCloseAsOkDoes_data();
    void escapeAndEnterCloseAsOkDoes();
    void windowShapes();
    void controlsStandInTheirPlaces();
    void referenceTextIsShownReadOnlyAndCopyable();
    void linksHandTheirAddressToTheOpener();
    void aLinkThatCannotOpenShowsItsAddress();
    void shadowIsDrawnRightAndUp_data();
    void shadowIsDrawnRightAndUp();
};

// One bool column: false runs a test on the country ID window, true on About.
void TestSecondaryWindows::lifecycle_data()
{
    QTest::addColumn<bool>("about");
    QTest::newRow("country ID") << false;
    QTest::newRow("About") << true;
}

void TestSecondaryWindows::lifecycle()
{
    QFETCH(bool, about);
    Windows w;
    QWidget* window = w.window(about);
    const auto showWindow = [&] { w.show(about); };
    // Counted before the first show, so the later comparison proves that showing again builds no
    // new top-level widget.
    const int topLevels = QApplication::topLevelWidgets().size();

    QVERIFY(!window->isVisible());

    // The show returns at once, without running a loop of its own: a queued
    // event posted before it is still waiting afterwards.
    bool eventRan = false;
    QTimer::singleShot(0, &w.mainWindow, [&eventRan] { eventRan = true; });
    showWindow();
    QVERIFY(!eventRan);
    // QTRY_VERIFY spins the event loop until the timer fires, showing the event was only waiting,
    // not lost.
    QTRY_VERIFY(eventRan);

    QVERIFY(window->isVisible());
    // While shown, the main window is disabled.
    QVERIFY(!w.mainWindow.isEnabled());
    // Centred on the main window, wherever that stands.
    w.mainWindow.move(300, 200);
    // Shown again while already visible, the window is placed afresh over the moved main window;
    // up to 2 pixels in total, such as 1 across and 1 down, are allowed for halving odd sizes.
    showWindow();
    const QPoint offCentre = window->geometry().center() - w.mainWindow.frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    // Near a screen's edge it stays wholly on the screen.
    w.mainWindow.move(0, 0);
    showWindow();
    // Only the client geometry is checked against the screen's available area.
    QVERIFY(window->screen()->availableGeometry().contains(window->geometry()));
    // The secondary window is the one that takes input.
    QVERIFY(window->isEnabled());
    QVERIFY(okButton(window)->isEnabled());

    // OK hides the window and gives input back to the main window.
    QTest::mouseClick(okButton(window), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(w.mainWindow.isEnabled());

    // Shown again: the same window, no new one.
    showWindow();
    QVERIFY(window->isVisible());
    QVERIFY(!w.mainWindow.isEnabled());
    QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);

    // Closed by the window manager (close box, Alt+F4).
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(w.mainWindow.isEnabled());

    // Minimised, the main window stays disabled until the window is closed.
    showWindow();
    window->showMinimized();
    QVERIFY(!w.mainWindow.isEnabled());
    window->showNormal();
    QTest::mouseClick(okButton(window), Qt::LeftButton);
    QVERIFY(w.mainWindow.isEnabled());
}

void TestSecondaryWindows::staysAboveTheMainWindow()
{
    QFETCH(bool, about);
    Windows w;
    QWidget* window = w.window(about);
    w.show(about);
    // A dialog owned by the main window: the window manager keeps it above
    // that window, centres it there and groups it with it.
    QCOMPARE(window->windowType(), Qt::Dialog);
    // A native window handle exists only once the widget has been created, which showing did; it
    // is checked before being used.
    QVERIFY(window->windowHandle());
    QCOMPARE(window->windowHandle()->transientParent(), w.mainWindow.windowHandle());
    QCOMPARE(window->windowHandle()->type(), Qt::Dialog);
}

void TestSecondaryWindows::escapeAndEnterCloseAsOkDoes_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<int>("key");
    // Six rows: each of the two windows with Escape, Return and keypad Enter; the key is stored as
    // an int.
    for (bool about : {false, true}) {
        const char* name = about ? "About" : "country ID";
        QTest::addRow("%s, Escape", name) << about << int(Qt::Key_Escape);
        QTest::addRow("%s, Return", name) << about << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", name) << about << int(Qt::Key_Enter);
    }
}

void TestSecondaryWindows::escapeAndEnterCloseAsOkDoes()
{
    QFETCH(bool, about);
    QFETCH(int, key);
    Windows w;
    QWidget* window = w.window(about);
    w.show(about);
    // Waits until the window is active so focus is set and the key event lands in it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Exactly one click is expected, so each key must go through the OK button rather than hiding
    // the window another way.
    QSignalSpy ok(okButton(window), &QToolButton::clicked);

    // The key goes where the keyboard is: the reference text in the country
    // ID window, the window itself in About.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QCOMPARE(focus->window(), window);
    // Keypad Enter is sent with KeypadModifier, as it arrives from the keypad.
    QTest::keyClick(focus, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(ok.size(), 1);
    QVERIFY(!window->isVisible());
    QVERIFY(w.mainWindow.isEnabled());
}

// Checks the windows without showing them: equal minimum and maximum sizes fix each size, and the
// title-bar hints are read from the flags.
void TestSecondaryWindows::windowShapes()
{
    Windows w;
    struct Expected
    {
        QWidget* window;
        QString caption;
        QSize size;
        bool minimise;
        bool close;
    };
    const Expected expected[] = {
        {w.countryIdWindow, QStringLiteral("Country ID"), QSize(288, 276), true, true},
        {w.aboutWindow, QStringLiteral("About"), QSize(329, 200), false, false},
    };
    for (const Expected& e : expected) {
        const Qt::WindowFlags flags = e.window->windowFlags();
        QVERIFY2(e.window->isWindow(), qPrintable(e.caption));
        QCOMPARE(e.window->windowTitle(), e.caption);
        QCOMPARE(e.window->minimumSize(), e.size);
        QCOMPARE(e.window->maximumSize(), e.size);
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), e.minimise);
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), e.close);
        // The system menu follows the same expectation as the close box.
        QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), e.close);
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // With CustomizeWindowHint set, Qt shows only the title-bar buttons whose hints are set,
        // so the missing hints really remove those buttons.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!e.window->windowIcon().isNull());
    }
}

void TestSecondaryWindows::controlsStandInTheirPlaces()
{
    Windows w;
    // The country ID window is closed before About is shown, so only one secondary window is up at
    // a time.
    w.countryIdWindow->showWindow();
    w.countryIdWindow->close();
    w.aboutWindow->showWindow();

    // A width or height of 0 means "as the text needs": labels size
    // themselves to their caption in the font at hand.
    const struct
    {
        QWidget* window;
        const char* name;
        QRect place;
    } controls[] = {
        {w.countryIdWindow, "Memo1", {16, 16, 257, 209}},
        {w.countryIdWindow, "SpeedButton1", {200, 240, 73, 25}},
        {w.aboutWindow, "RxLabel1", {8, 16, 227, 32}},
        {w.aboutWindow, "RxLabel2", {8, 48, 79, 14}},
        {w.aboutWindow, "Image1", {280, 20, 32, 32}},
        {w.aboutWindow, "Label2", {8, 120, 0, 0}},
        {w.aboutWindow, "Label3", {48, 120, 0, 0}},
        {w.aboutWindow, "Label1", {8, 136, 0, 0}},
        {w.aboutWindow, "Label4", {72, 136, 0, 0}},
        {w.aboutWindow, "GroupBox1", {8, 156, 313, 7}},
        {w.aboutWindow, "Label5", {8, 168, 0, 0}},
        {w.aboutWindow, "SpeedButton1", {248, 168, 73, 25}},
    };
    for (const auto& c : controls) {
        auto* control = c.window->findChild<QWidget*>(QLatin1String(c.name));
        QVERIFY2(control, c.name);
        const QRect at = control->geometry();
        QVERIFY2(at.topLeft() == c.place.topLeft(), c.name);
        // ShadowLabels always take the looser check, even where a width is given: at least their
        // place and at least their size hint.
        if (c.place.width() > 0 && !control->inherits("orlavo::ui::ShadowLabel")) {
            QVERIFY2(at.size() == c.place.size(), c.name);
        } else {
            // Never smaller than its place, and never clipping its text.
            QVERIFY2(at.width() >= c.place.width() && at.height() >= c.place.height(), c.name);
            QVERIFY2(at.width() >= control->sizeHint().width(), c.name);
            QVERIFY2(at.height() >= control->sizeHint().height(), c.name);
        }
        // Every control lies wholly inside its window's client area.
        QVERIFY2(c.window->rect().contains(at), c.name);
    }

    // Each caption ends before its link starts.
    const auto right = [&](const char* name) {
        return w.aboutWindow->findChild<QWidget*>(QLatin1String(name))->geometry().right();
    };
    // Compared with the link's left edge from the table above: Label3 at 48, Label4 at 72, and the
    // OK button at 248 for Label5.
    QVERIFY(right("Label2") < 48);
    QVERIFY(right("Label1") < 72);
    QVERIFY(right("Label5") < 248);

    // Every label checked below draws its text in this navy.
    const QColor navy(0, 0, 128);
    const struct
    {
        const char* name;
        int pixelSize; // 0: the window's own font
        bool bold;
        bool underline;
        int shadow;    // -1: not a shadowed label
    } fonts[] = {
        {"RxLabel1", 27, false, false, 2},
        {"RxLabel2", 12, true, false, 1},
        {"Label3", 0, false, true, -1},
        {"Label4", 0, false, true, -1},
    };
    // A row with a pixel size must also use Verdana; a row with 0 must match the About window's
    // point size instead.
    for (const auto& f : fonts) {
        auto* control = w.aboutWindow->findChild<QWidget*>(QLatin1String(f.name));
        const QFont font = control->font();
        if (f.pixelSize > 0) {
            QVERIFY2(font.pixelSize() == f.pixelSize, f.name);
            QVERIFY2(font.families().contains(QStringLiteral("Verdana")), f.name);
        } else {
            QVERIFY2(font.pointSize() == w.aboutWindow->font().pointSize(), f.name);
        }
        QVERIFY2(font.bold() == f.bold, f.name);
        QVERIFY2(font.underline() == f.underline, f.name);
        QVERIFY2(control->palette().color(QPalette::WindowText) == navy, f.name);
        // Only rows with a shadow of 0 or more, RxLabel1 and RxLabel2, are cast to ShadowLabel.
        if (f.shadow >= 0)
            QVERIFY2(static_cast<ShadowLabel*>(control)->shadowSize() == f.shadow, f.name);
    }
    // Both windows use an 8-point font.
    for (QWidget* window : {static_cast<QWidget*>(w.countryIdWindow), static_cast<QWidget*>(w.aboutWindow)})
        QCOMPARE(window->font().pointSize(), 8);
}

void TestSecondaryWindows::referenceTextIsShownReadOnlyAndCopyable()
{
    Windows w;
    w.countryIdWindow->showWindow();
    auto* memo = w.countryIdWindow->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(memo);

    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // 481 lines, 241 of which have two capitals, two spaces, then text with no space at either
    // end.
    QCOMPARE(lines.size(), 481);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^[A-Z]{2}  \\S.*\\S$"))).size(), 241);
    const std::string_view reference = orlavo::countryReferenceText();
    // The widget splits on \n; rejoined with CRLF, the lines must reproduce the catalogue's text
    // exactly.
    QCOMPARE(lines.join(QStringLiteral("\r\n")),
             QString::fromUtf8(reference.data(), static_cast<qsizetype>(reference.size())));

    QVERIFY(memo->isReadOnly());
    // The visible scroll bar shows the text is taller than the memo.
    QVERIFY(memo->verticalScrollBar()->isVisible());
    memo->setFocus();
    // Typing and Delete leave the text as it was, because the memo is read-only.
    QTest::keyClicks(memo, QStringLiteral("xy"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')), lines);

    // Select everything by keyboard and copy it.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+A then Ctrl+C must put the whole text, unchanged, on the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), memo->toPlainText());
}

void TestSecondaryWindows::linksHandTheirAddressToTheOpener()
{
    Windows w;
    w.aboutWindow->showWindow();
    const QString mail = QString::fromStdString(orlavo::authorMailAddress());
    const QString home = QString::fromStdString(orlavo::authorHomePage());

    auto* label3 = w.aboutWindow->findChild<QLabel*>(QStringLiteral("Label3"));
    auto* label4 = w.aboutWindow->findChild<QLabel*>(QStringLiteral("Label4"));
    QCOMPARE(label3->text(), mail);
    // The home page label carries one trailing space; the mail label carries none.
    QCOMPARE(label4->text(), home + QLatin1Char(' '));
    QCOMPARE(label3->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label4->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(label3, Qt::LeftButton);
    // The mail link passes its address to the opener with a mailto: prefix; the home page is
    // passed as it stands, in click order.
    QCOMPARE(w.opener.opened, QStringList{QStringLiteral("mailto:") + mail});
    QTest::mouseClick(label4, Qt::LeftButton);
    QCOMPARE(w.opener.opened, (QStringList{QStringLiteral("mailto:") + mail, home}));
    // Another button does nothing; the window stays as it was.
    QTest::mouseClick(label4, Qt::RightButton);
    QCOMPARE(w.opener.opened.size(), 2);
    QVERIFY(w.aboutWindow->isVisible());
}

void TestSecondaryWindows::aLinkThatCannotOpenShowsItsAddress()
{
    Windows w;
    w.aboutWindow->showWindow();
    // From here every open fails, so each click should bring up an error dialog instead.
    w.opener.fail = true;
    const QString mail = QStringLiteral("mailto:") + QString::fromStdString(orlavo::authorMailAddress());
    const QString home = QString::fromStdString(orlavo::authorHomePage());

    QTest::mouseClick(w.aboutWindow->findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);
    QTest::mouseClick(w.aboutWindow->findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    // One error per failed click, each with the full address, mailto: included for mail, standing
    // on a line of its own.
    QCOMPARE(w.dialogs.errors.size(), 2);
    QVERIFY2(w.dialogs.errors[0].contains(QLatin1Char('\n') + mail + QLatin1Char('\n')),
             qPrintable(w.dialogs.errors[0]));
    QVERIFY2(w.dialogs.errors[1].contains(QLatin1Char('\n') + home + QLatin1Char('\n')),
             qPrintable(w.dialogs.errors[1]));
    // A failed link leaves About open.
    QVERIFY(w.aboutWindow->isVisible());
}

// A shadow of 0 must draw no shadow at all; 1 and 2 must offset it by that many pixels.
void TestSecondaryWindows::shadowIsDrawnRightAndUp_data()
{
    QTest::addColumn<int>("shadow");
    QTest::newRow("none") << 0;
    QTest::newRow("1 pixel") << 1;
    QTest::newRow("2 pixels") << 2;
}

void TestSecondaryWindows::shadowIsDrawnRightAndUp()
{
    QFETCH(int, shadow);
    QWidget parent;
    ShadowLabel label(QStringLiteral("Orlavo"), shadow, &parent);
    QFont font = label.font();
    font.setPixelSize(27);
    // Without anti-aliasing, glyph pixels are exactly navy and shadow pixels exactly white, as
    // edgesOf needs.
    font.setStyleStrategy(QFont::NoAntialias);
    label.setFont(font);
    // Window gray matches the image fill, WindowText navy is the text, and Light white is the
    // shadow.
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::gray);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    palette.setColor(QPalette::Light, Qt::white);
    label.setPalette(palette);
    // Room above the glyphs for the shadow to go up into.
    label.setGeometry(0, 0, 200, 48);
    label.setContentsMargins(0, 0, 0, 0);

    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    // Rendered without DrawWindowBackground, so the gray fill stays as the background.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const Edges text = edgesOf(image, qRgb(0, 0, 128));
    const Edges light = edgesOf(image, qRgb(255, 255, 255));
    QVERIFY(text.top >= 0);
    if (shadow == 0) {
        QCOMPARE(light.top, -1);
        return;
    }
    // The shadow sits right and up by its size; with shadow 2, text reaching column 150 and row 10
    // puts the white edge at column 152 and row 8.
    QCOMPARE(light.right, text.right + shadow);
    QCOMPARE(light.top, text.top - shadow);
}

QTEST_MAIN(TestSecondaryWindows)
#include "test_secondary_windows.moc"
