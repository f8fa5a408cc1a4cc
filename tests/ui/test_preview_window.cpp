// The request preview of the Tools menu over a real main window.
#include "core/catalogue/pickers.h"
#include "main_window_harness.h"
#include "ui/preview_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>

using orlavo::ui::PreviewWindow;

namespace {

PreviewWindow* openPreview(const MainWindowHarness& h)
{
    h.action("PreviewRequests1")->trigger();
    auto* preview = h.window->findChild<PreviewWindow*>(QStringLiteral("PreviewWindow"));
    if (!preview)
        qFatal("no preview window");
    return preview;
}

void tick(const MainWindowHarness& h, int n)
{
    QTest::mouseClick(h.checkBox(n), Qt::LeftButton);
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void toolsMenuOpensOneNonModalWindow()
    {
        MainWindowHarness h;
        auto* tools = h.find<QMenu>(QStringLiteral("Tools1"));
        QCOMPARE(tools->actions().constFirst()->objectName(), QStringLiteral("PreviewRequests1"));
        QCOMPARE(tools->actions().constFirst()->text(), QStringLiteral("&Preview Requests"));
        PreviewWindow* preview = openPreview(h);
        QVERIFY(preview->isVisible());
        QVERIFY(preview->isWindow());
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QVERIFY(h.window->isEnabled());
        QCOMPARE(openPreview(h), preview);
        QCOMPARE(h.window->findChildren<PreviewWindow*>().size(), 1);

        // Nothing ticked: nothing is sent.
        QCOMPARE(preview->summaryLines(),
                 QStringList{QStringLiteral("No engine is ticked: Submit sends nothing.")});
        QCOMPARE(preview->requestsText(), QString());

        QVERIFY(QTest::qWaitForWindowActive(preview));
        QTest::keyClick(preview->focusWidget(), Qt::Key_Escape);
        QVERIFY(!preview->isVisible());
    }

    // One line per personal detail over the ticked engines; one block per
    // ticked engine in engine order, whatever order they were ticked in.
    void summaryAndRowsForATickedSet()
    {
        MainWindowHarness h;
        h.edit("Email")->setText(QStringLiteral("ann@example.com"));
        h.edit("First_Name")->setText(QStringLiteral("Ann"));
        h.edit("Last_Name")->setText(QStringLiteral("Lee"));
        h.edit("Street")->setText(QStringLiteral("1 High St"));
        h.edit("Phone")->setText(QStringLiteral("555"));
        h.edit("URL")->setText(QStringLiteral("http://a.example/"));
        for (int n : {25, 1, 17})
            tick(h, n);
        PreviewWindow* preview = openPreview(h);

        QCOMPARE(preview->summaryLines(),
                 QStringList({
                     QStringLiteral("Organization: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("E-mail address: 2 of 3 ticked engines"),
                     QStringLiteral("First name: 2 of 3 ticked engines"),
                     QStringLiteral("Last name: 2 of 3 ticked engines"),
                     QStringLiteral("Street: 1 of 3 ticked engines"),
                     QStringLiteral("City: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("State: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Zip: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Country ID: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Country: 1 of 3 ticked engines (left empty)"),
                     QStringLiteral("Phone: 1 of 3 ticked engines"),
                     QStringLiteral("Fax: 1 of 3 ticked engines (left empty)"),
                 }));
        const QString url = QStringLiteral("http%3A%2F%2Fa.example%2F");
        const QStringList blocks = preview->requestsText().split(QStringLiteral("\n\n"));
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks[0], QStringLiteral("Altavista (add-url.altavista.com)\n"
                                           "Personal details: none\n"
                                           "http://add-url.altavista.com/cgi-bin/newurl?ad=1&q=")
                                + url);
        QCOMPARE(blocks[1],
                 QStringLiteral("Northern Light (www.northernlight.com)\n"
                                "Personal details: E-mail address, First name, Last name\n"
                                "http://www.northernlight.com/cgi-bin/urlsubmit.pl?page=")
                     + url + QStringLiteral("&contact=Ann%20Lee&email=ann%40example.com"));
        QVERIFY(blocks[2].startsWith(QStringLiteral(
            "Yellow Pages (www.yellowpages.com)\n"
            "Personal details: Organization (left empty), E-mail address, First name, Last name, "
            "Street, City (left empty), State (left empty), Zip (left empty), "
            "Country ID (left empty), Country (left empty), Phone, Fax (left empty)\n"
            "http://www.yellowpages.com/cgi-bin/e-board/addurl1.cgi?Website_Title1=&Website_url=")));
        QVERIFY(blocks[2].contains(QStringLiteral("&BI_Name=Ann%20Lee&BI_CompanyName=&BI_Phone=555&")));

        // Copy all puts everything shown on the clipboard.
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("CopyAll")), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Organization: 1 of 3 ticked engines (left empty)\n")));
        QVERIFY(copied.contains(blocks[1]));
        QVERIFY(copied.endsWith(blocks[2] + QLatin1Char('\n')));
    }

    // An open preview follows the fields, the ticks, the picks and New.
    void followsChangesWhileOpen()
    {
        MainWindowHarness h;
        tick(h, 2);
        PreviewWindow* preview = openPreview(h);
        QCOMPARE(preview->summaryLines().at(1), QStringLiteral("E-mail address: 1 of 1 ticked engine (left empty)"));

        QTest::keyClicks(h.edit("Email"), QStringLiteral("me@x.org"));
        QTRY_COMPARE(preview->summaryLines().at(1), QStringLiteral("E-mail address: 1 of 1 ticked engine"));
        QVERIFY(preview->requestsText().endsWith(QStringLiteral("&email=me%40x.org")));

        // A tick from the keyboard, then a pick in the ticked engine's picker.
        h.checkBox(30)->setFocus();
        QTest::keyClick(h.checkBox(30), Qt::Key_Space);
        QTRY_COMPARE(preview->summaryLines().at(1), QStringLiteral("E-mail address: 2 of 2 ticked engines"));
        QVERIFY(preview->requestsText().contains(QStringLiteral("&chk0=&Dem102=202")));
        h.pick("whatUseek_Cat", 1);
        const QString code = QString::fromUtf8(orlavo::itemToCode(orlavo::Picker::whatUseek_Cat, 2).data());
        QVERIFY(!code.isEmpty());
        QTRY_VERIFY(preview->requestsText().contains(QStringLiteral("&chk2=") + code + QStringLiteral("&Dem102=202")));

        h.find<QPushButton>(QStringLiteral("Button1"))->click();  // Unselect All
        QTRY_COMPARE(preview->requestsText(), QString());

        tick(h, 20);
        QTRY_VERIFY(preview->requestsText().startsWith(QStringLiteral("WebsMostLinked")));
        h.dialogs.saveAnswers << orlavo::ui::SaveChangesAnswer::Discard;
        h.action("New1")->trigger();
        QTRY_COMPARE(preview->summaryLines(),
                     QStringList{QStringLiteral("No engine is ticked: Submit sends nothing.")});
    }
};

QTEST_MAIN(TestPreviewWindow)
#include "test_preview_window.moc"
