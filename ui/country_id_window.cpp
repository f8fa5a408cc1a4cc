/*
 * Builds the Country ID window: a read-only, selectable memo filled from countryReferenceText, and
 * an OK button. Showing the window disables the main window. Every way of closing it, by OK or by
 * the window manager, passes through closeEvent and FormClose, which enable the main window again.
 */
#include "ui/country_id_window.h"

#include "core/countries.h"
#include "ui/control_factory.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace orlavo::ui {

TForm2::TForm2(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                      | Qt::WindowCloseButtonHint,
                      QSize(288, 276))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Country ID"));

    Memo1 = makeMemo(this, "Memo1", 16, 16, 257, 209);
    const std::string_view text = countryReferenceText();
    // The text's CR LF breaks are paragraph breaks in the memo.
    Memo1->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Memo1->setReadOnly(true);
    // Read-only, but the text can still be selected with mouse or keyboard so that codes can be
    // copied.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFocus();

    SpeedButton1 = makeSpeedButton(this, "SpeedButton1", QStringLiteral("OK"), 200, 240, 73, 25);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    closeWithKeys(SpeedButton1);
}

void TForm2::showWindow()
{
    showAndDisableMain();
}

void TForm2::SpeedButton1Click()
{
    enableMain();
    // close() sends the close event, so FormClose runs after this as well.
    close();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FormClose();
    SecondaryWindow::closeEvent(event);
}

void TForm2::FormClose()
{
    enableMain();
}

} // namespace orlavo::ui
