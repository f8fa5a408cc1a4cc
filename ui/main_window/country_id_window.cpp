/*
 * Shows a read-only list of country codes and names in a small window that keeps the main window
 * disabled while it is up. The text goes into the memo on the first showWindow only. Pressing OK
 * and any other close both end in enableMain, so the main window takes input again however this
 * one goes away.
 */
#include "ui/main_window/country_id_window.h"

#include "core/catalogue/countries.h"
#include "ui/widgets/control_factory.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

namespace orlavo::ui {

CountryIdWindow::CountryIdWindow(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                      | Qt::WindowCloseButtonHint,
                      QSize(288, 276))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Country ID"));

    m_codeList = makeMemo(this, "Memo1", 16, 16, 257, 209);
    m_codeList->setReadOnly(true);
    m_codeList->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_codeList->setFocus();

    m_okButton = makeSpeedButton(this, "SpeedButton1", QStringLiteral("OK"), 200, 240, 73, 25);
    connect(m_okButton, &QToolButton::clicked, this, [this] { dismiss(); });
    closeWithKeys(m_okButton);
}

void CountryIdWindow::showWindow()
{
    // The list goes in when first needed: start-up need not lay out its lines.
    if (m_codeList->document()->isEmpty()) {
        // Each later call finds the document already filled and skips this, so the text is
        // converted only once.
        const std::string_view text = countryReferenceText();
        // The text's CR LF breaks are paragraph breaks in the memo.
        m_codeList->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    showAndDisableMain();
}

void CountryIdWindow::dismiss()
{
    enableMain();
    // close() also runs closeEvent, so on this path enableMain is called a second time.
    close();
}

void CountryIdWindow::closeEvent(QCloseEvent* event)
{
    // A close from the window manager arrives here without passing through dismiss, so this is
    // what frees the main window on that path.
    releaseMainWindow();
    SecondaryWindow::closeEvent(event);
}

void CountryIdWindow::releaseMainWindow()
{
    enableMain();
}

} // namespace orlavo::ui
