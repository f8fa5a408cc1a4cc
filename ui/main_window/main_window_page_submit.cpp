// The Submit Now! page: run buttons, the frame of the browser pane, run displays.
#include "ui/main_window/main_window.h"

#include "ui/widgets/button_shortcut.h"
#include "ui/widgets/control_factory.h"

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QToolButton>

namespace orlavo::ui {

void MainWindow::buildSubmitPage(QWidget* page)
{
    m_submitButton = makeSpeedButton(page, "SpeedButton1", QStringLiteral("Submit"), 16, 22, 75, 25);
    m_stopButton = makeSpeedButton(page, "SpeedButton5", QStringLiteral("Stop"), 100, 22, 75, 25);
    // No run is going while the page is built, so there is nothing to stop yet.
    m_stopButton->setEnabled(false);
    m_nextButton = makeSpeedButton(page, "SpeedButton2", QStringLiteral("Next"), 184, 22, 75, 25);
    connect(m_submitButton, &QToolButton::clicked, this, [this] { submit(); });
    connect(m_stopButton, &QToolButton::clicked, this, [this] { stopRun(); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { nextEngine(); });
    // From any page: the run is watched on this one, so it comes to the front.
    const auto showPage = [this] { m_pages->setCurrentWidget(m_submitPage); };
    // F5, Shift+F5 and F6 work from any page and also bring this page to the front.
    addButtonShortcut(this, m_submitButton, QKeySequence(Qt::Key_F5), showPage);
    addButtonShortcut(this, m_stopButton, QKeySequence(Qt::SHIFT | Qt::Key_F5), showPage);
    addButtonShortcut(this, m_nextButton, QKeySequence(Qt::Key_F6), showPage);

    m_paneFrame = makeGroupBox(page, "GroupBox6", 16, 56, 432, 217);
    // The browser pane is created in here when a run first needs it.
    m_paneArea = new QWidget(m_paneFrame);
    m_paneArea->setObjectName(QStringLiteral("WebBrowser1Area"));
    m_paneArea->setGeometry(8, 14, 417, 195);
    // Without the filled background the white would not show. The area stays a blank white panel
    // until a run needs the browser pane.
    m_paneArea->setAutoFillBackground(true);
    QPalette white = m_paneArea->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_paneArea->setPalette(white);

    makeLabel(page, "Label15", QStringLiteral("Engine : "), 16, 280);
    m_engineLabel = makeLabel(page, "Label18", QStringLiteral("none"), 64, 280);
    m_progressBar = new QProgressBar(page);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setGeometry(16, 296, 150, 16);
    // The range is 0 to 100 percent, matching the "0 %" label beside it.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressLabel = makeLabel(page, "Label44", QStringLiteral("0 %"), 176, 296);
    makeLabel(page, "Label35", QStringLiteral("Time:"), 352, 280);
    // Hours, minutes and seconds each have their own label, all starting at zero.
    m_hoursLabel = makeLabel(page, "Label37", QStringLiteral("00"), 386, 280);
    m_minutesLabel = makeLabel(page, "Label36", QStringLiteral(": 00"), 402, 280);
    m_secondsLabel = makeLabel(page, "Label33", QStringLiteral(": 00 "), 424, 280);
}

} // namespace orlavo::ui
