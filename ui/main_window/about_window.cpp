/*
 * Builds the fixed-size About window: shadowed product and version captions, the window icon, mail
 * and home-page links, a rights notice and an OK button. The links are plain labels made clickable
 * by this window's event filter, which opens their addresses through the opener and dialogs it was
 * given. Showing the window disables the main window. OK, Escape, Enter and a close by the window
 * manager all run closeEvent, which enables the main window again.
 */
#include "ui/main_window/about_window.h"

#include "core/catalogue/addresses.h"
#include "ui/widgets/control_factory.h"
#include "ui/widgets/shadow_label.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace orlavo::ui {

namespace {

const QString ProductName = QStringLiteral("Orlavo");
const QString Version = QStringLiteral("Version 1.6");
const QString RightsNotice = QStringLiteral("Copyright \u00A9 2000 Orlavo Software");

// "Verdana" where installed, else DejaVu Sans, which shares its wide, open shapes.
QFont verdana(int pixelSize, bool bold)
{
    // The families are tried in order, and the SansSerif hint covers systems that have neither.
    // Pixel sizes rather than point sizes tie the text to the fixed geometries below.
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

ShadowLabel* makeShadowLabel(QWidget* parent, const char* name, const QString& text, int shadow,
                             const QFont& font, QRect place)
{
    auto* label = new ShadowLabel(text, shadow, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    setTextColour(label, LinkColour);
    // This geometry is only a starting size; growToTextWhenShown may widen it.
    label->setGeometry(place);
    // Never narrower than the text: the fallback font may run wider.
    growToTextWhenShown(label);
    return label;
}

QLabel* makeLink(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    // makeLabel places the label at left, top; underline and colour are applied afterwards, and
    // adjustSize then refits it to the underlined font.
    QLabel* link = makeLabel(parent, name, caption, left, top);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    setTextColour(link, LinkColour);
    link->setCursor(Qt::PointingHandCursor);
    link->adjustSize();
    return link;
}

bool isLeftClick(QEvent* event)
{
    // Unlike the main window's check, any left-button release counts here, even one dragged off
    // the link.
    return event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

} // namespace

AboutWindow::AboutWindow(QWidget* mainWindow, AddressOpener& opener, Dialogs& dialogs)
    : SecondaryWindow(mainWindow, {}, QSize(329, 200))
    , m_opener(opener)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About"));

    m_productLabel = makeShadowLabel(this, "RxLabel1", ProductName, 2, verdana(27, false),
                               QRect(8, 16, 227, 32));
    m_versionLabel = makeShadowLabel(this, "RxLabel2", Version, 1, verdana(12, true), QRect(8, 48, 79, 14));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(280, 20, 32, 32);
    // The icon comes from windowIcon, which for a window with no icon of its own falls back to the
    // application's icon.
    m_picture->setPixmap(windowIcon().pixmap(32, 32));

    makeLabel(this, "Label2", QStringLiteral("Email :"), 8, 120);
    m_mailLink = makeLink(this, "Label3", QString::fromStdString(authorMailAddress()), 48, 120);
    makeLabel(this, "Label1", QStringLiteral("Homepage : "), 8, 136);
    // The caption gets a trailing blank; openHomePage uses the bare address, so the blank never
    // reaches the opener.
    m_homePageLink = makeLink(this, "Label4", QString::fromStdString(authorHomePage()) + QLatin1Char(' '), 72,
                      136);
    // Without these filters the links would not react: eventFilter below turns their left-button
    // releases into opens.
    m_mailLink->installEventFilter(this);
    m_homePageLink->installEventFilter(this);

    makeGroupBox(this, "GroupBox1", 8, 156, 313, 7);
    makeLabel(this, "Label5", RightsNotice, 8, 168);

    m_okButton = makeSpeedButton(this, "SpeedButton1", QStringLiteral("OK"), 248, 168, 73, 25);
    connect(m_okButton, &QToolButton::clicked, this, [this] { dismiss(); });
    // No caption-bar buttons: Escape and Enter are the keyboard's way out.
    closeWithKeys(m_okButton);
}

void AboutWindow::showWindow()
{
    showAndDisableMain();
}

void AboutWindow::dismiss()
{
    // The main window is enabled first; close then runs closeEvent, which enables it again,
    // harmlessly.
    enableMain();
    close();
}

void AboutWindow::openMailLink()
{
    // The mailto: prefix is added only here; the label shows the bare address.
    openAddress(m_opener, m_dialogs, this,
                QStringLiteral("mailto:") + QString::fromStdString(authorMailAddress()));
}

void AboutWindow::openHomePage()
{
    openAddress(m_opener, m_dialogs, this, QString::fromStdString(authorHomePage()));
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    // Enables the main window before the base handling, which covers Alt+F4 as well as OK.
    enableMain();
    SecondaryWindow::closeEvent(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mailLink && isLeftClick(event))
        openMailLink();
    else if (watched == m_homePageLink && isLeftClick(event))
        openHomePage();
    // The event is always passed on, so the labels still get their own handling of the click.
    return SecondaryWindow::eventFilter(watched, event);
}

} // namespace orlavo::ui
