// The Special Offers! page: the affiliate network's advert.
#include "ui/main_window/main_window.h"

#include "ui/widgets/control_factory.h"

#include <QGroupBox>
#include <QLabel>
#include <QMovie>

namespace orlavo::ui {

namespace {
const QString Heading = QStringLiteral("J O I N   T H E   A F F I L I A T E   N E T W O R K ");

// Seven lines, words spaced out to nearly equal lengths.
const QString Advert = QStringLiteral(
    "Make  money  from  your  web  site!  Join  the  largest\r\n"
    "affiliate  network  on  the  Internet  and  earn  cash\r\n"
    "every  time  a  visitor  from  your  site  buys  from  one\r\n"
    "of  our  merchants.  More  than  100,000  affiliates  and\r\n"
    "over  400  merchants  already  work  with  us.  Merchants\r\n"
    "are  welcome  too:  reach  thousands  of  sites  that  sell\r\n"
    "for  you.  Signing  up  is  free  and  takes  a  minute.");
} // namespace

void MainWindow::buildOffersPage(QWidget* page)
{
    // The event filter hands clicks on the animated advert to this window.
    m_advert = new QLabel(page);
    m_advert->setObjectName(QStringLiteral("RxGIFAnimator1"));
    m_advert->setGeometry(16, 32, 125, 125);
    m_advert->setCursor(Qt::PointingHandCursor);
    m_advert->installEventFilter(this);
    // The movie belongs to the window and plays from the program's resources for as long as the
    // window lives.
    m_advertMovie = new QMovie(QStringLiteral(":/orlavo/advert.gif"), QByteArray(), this);
    m_advert->setMovie(m_advertMovie);
    m_advertMovie->start();

    QLabel* heading = makeLabel(page, "Label21", Heading, 152, 36);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    growToTextWhenShown(heading);

    makeLabel(page, "Label31", Advert, 152, 64);

    // Like the advert, this link passes its events to the window's event filter.
    m_offersLink = makeLabel(page, "Label32", QStringLiteral("Signup Today!"), 368, 176);
    QFont link = m_offersLink->font();
    link.setBold(true);
    link.setUnderline(true);
    m_offersLink->setFont(link);
    setTextColour(m_offersLink, LinkColour);
    m_offersLink->setCursor(Qt::PointingHandCursor);
    growToTextWhenShown(m_offersLink);
    m_offersLink->installEventFilter(this);

    // It is only 7 pixels high, so it shows as little more than its frame.
    makeGroupBox(page, "GroupBox2", 16, 192, 433, 7);
}

} // namespace orlavo::ui
