// The Special Offers! page: the affiliate network's advert.
#include "ui/main_window.h"

#include "ui/control_factory.h"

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

void TForm1::buildOffersPage(QWidget* page)
{
    // The animated advert is a label that plays a movie. Its events pass first through this
    // window's event filter, and the pointing cursor marks it as clickable.
    RxGIFAnimator1 = new QLabel(page);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    RxGIFAnimator1->setGeometry(16, 32, 125, 125);
    RxGIFAnimator1->setCursor(Qt::PointingHandCursor);
    RxGIFAnimator1->installEventFilter(this);
    // The movie's parent is the window, not the label, and m_advert keeps it for later use.
    m_advert = new QMovie(QStringLiteral(":/orlavo/advert.gif"), QByteArray(), this);
    RxGIFAnimator1->setMovie(m_advert);
    m_advert->start();

    QLabel* heading = makeLabel(page, "Label21", Heading, 152, 36);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Sized after the bold font is set, so the label fits the wider bold text.
    heading->adjustSize();

    makeLabel(page, "Label31", Advert, 152, 64);

    // Made to look like a link: bold, underlined, navy, with a pointing cursor. Its clicks, like
    // the advert's, reach this window's event filter.
    Label32 = makeLabel(page, "Label32", QStringLiteral("Signup Today!"), 368, 176);
    QFont link = Label32->font();
    link.setBold(true);
    link.setUnderline(true);
    Label32->setFont(link);
    Label32->setStyleSheet(QStringLiteral("color: navy"));
    Label32->setCursor(Qt::PointingHandCursor);
    Label32->adjustSize();
    Label32->installEventFilter(this);

    makeGroupBox(page, "GroupBox2", 16, 192, 433, 7);
}

} // namespace orlavo::ui
