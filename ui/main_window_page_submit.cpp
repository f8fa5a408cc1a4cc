// The Submit Now! page: run buttons, the frame of the browser pane, run displays.
#include "ui/main_window.h"

#include "ui/button_shortcut.h"
#include "ui/control_factory.h"

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QToolButton>

namespace orlavo::ui {

void TForm1::buildSubmitPage(QWidget* page)
{
    // Three buttons of 75 pixels, 84 apart. showRun later copies their enabled states from the
    // sequencer.
    SpeedButton1 = makeSpeedButton(page, "SpeedButton1", QStringLiteral("Submit"), 16, 22, 75, 25);
    SpeedButton5 = makeSpeedButton(page, "SpeedButton5", QStringLiteral("Stop"), 100, 22, 75, 25);
    // Stop stays off until a run exists to stop.
    SpeedButton5->setEnabled(false);
    SpeedButton2 = makeSpeedButton(page, "SpeedButton2", QStringLiteral("Next"), 184, 22, 75, 25);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    // From any page: the run is watched on this one, so it comes to the front.
    const auto showPage = [this] { PageControl1->setCurrentWidget(TabSheet4); };
    // F5 submits, Shift+F5 stops and F6 goes to the next engine; each shortcut also brings this
    // page to the front.
    addButtonShortcut(this, SpeedButton1, QKeySequence(Qt::Key_F5), showPage);
    addButtonShortcut(this, SpeedButton5, QKeySequence(Qt::SHIFT | Qt::Key_F5), showPage);
    addButtonShortcut(this, SpeedButton2, QKeySequence(Qt::Key_F6), showPage);

    GroupBox6 = makeGroupBox(page, "GroupBox6", 16, 56, 432, 217);
    // The browser pane is created in here when a run first needs it.
    WebBrowser1Area = new QWidget(GroupBox6);
    WebBrowser1Area->setObjectName(QStringLiteral("WebBrowser1Area"));
    // Sits inside the group box with an 8-pixel margin on the left and 14 pixels at the top.
    WebBrowser1Area->setGeometry(8, 14, 417, 195);
    // Without autofill the palette's white would not be painted, and the empty area would show the
    // page behind it.
    WebBrowser1Area->setAutoFillBackground(true);
    QPalette white = WebBrowser1Area->palette();
    white.setColor(QPalette::Window, Qt::white);
    WebBrowser1Area->setPalette(white);

    makeLabel(page, "Label15", QStringLiteral("Engine : "), 16, 280);
    // Shows the current engine's name, "none" until a run sets it; showRun resizes it to each new
    // text.
    Label18 = makeLabel(page, "Label18", QStringLiteral("none"), 64, 280);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 296, 150, 16);
    // The range 0 to 100 matches the percentage shown in Label44, so the bar hides its own text.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label44 = makeLabel(page, "Label44", QStringLiteral("0 %"), 176, 296);
    makeLabel(page, "Label35", QStringLiteral("Time:"), 352, 280);
    // Label37, Label36 and Label33 sit side by side and read "00 : 00 : 00"; showRun replaces
    // their texts from the sequencer's display.
    Label37 = makeLabel(page, "Label37", QStringLiteral("00"), 386, 280);
    Label36 = makeLabel(page, "Label36", QStringLiteral(": 00"), 402, 280);
    Label33 = makeLabel(page, "Label33", QStringLiteral(": 00 "), 424, 280);
}

} // namespace orlavo::ui
