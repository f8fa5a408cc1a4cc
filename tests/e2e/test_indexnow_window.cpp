// The IndexNow window, opened from the Tools menu, against a loopback server
// playing the site and the endpoint.

#include "tests/e2e/indexnow_server.h"
#include "tests/ui/main_window_harness.h"
#include "ui/indexnow_window.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using orlavo::test::IndexNowServer;
using orlavo::ui::IndexNowWindow;

namespace {

const QString Key = QStringLiteral("w1ndowKeyw1ndowKeyw1ndowKey0000");

struct Fixture
{
    IndexNowServer server;
    MainWindowHarness h;
    IndexNowWindow* w = nullptr;

    Fixture()
    {
        server.setFile("/" + Key.toStdString() + ".txt", {Key.toStdString(), "text/plain", 200, {}});
        h.edit("URL")->setText(QString::fromStdString(server.origin() + "/"));
        h.action("IndexNow1")->trigger();
        w = h.window->findChild<IndexNowWindow*>(QStringLiteral("IndexNowWindow"));
        if (!w)
            qFatal("the IndexNow window did not open");
        QTest::keyClicks(find<QLineEdit>("KeyEdit"), Key);
        find<QComboBox>("EndpointBox")->setCurrentText(QString::fromStdString(server.endpoint()));
    }

    template <typename W>
    W* find(const char* name) const
    {
        W* widget = w->findChild<W*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }
    void click(const char* button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QTableWidget* results() const { return find<QTableWidget>("ResultTable"); }
    QString cell(int row, int column) const { return results()->item(row, column)->text(); }
};

} // namespace

class TestIndexNowWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The ledger goes to a folder of the test's own.
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void opensFromTheToolsMenuWithoutBlockingAndKeepsItsChoicesInTheProject()
    {
        Fixture f;
        QVERIFY(f.w->isVisible());
        QVERIFY(!f.w->isModal());
        QVERIFY(f.h.window->isEnabled());
        QVERIFY(f.h.saveEnabled());
        const orlavo::Profile p = f.h.window->currentProfile();
        QCOMPARE(QString::fromStdString(p.indexNow.Key), Key);
        QCOMPARE(p.indexNow.Endpoint, f.server.endpoint());
    }

    void sendsTheListedAddressesInTheExpectedBody()
    {
        Fixture f;
        const std::string o = f.server.origin();
        f.find<QPlainTextEdit>("UrlList")->setPlainText(QString::fromStdString(o + "/a\n  " + o + "/caf\u00e9 \n\nmailto:x"));
        QVERIFY(f.find<QRadioButton>("SourceList")->isChecked());
        f.click("PreviewButton");
        const QString preview = f.find<QPlainTextEdit>("PreviewText")->toPlainText();
        QVERIFY2(preview.contains(QStringLiteral("2 address(es) to send in 1 request(s)")), qPrintable(preview));
        QVERIFY2(preview.contains(QStringLiteral("mailto:x - Not sent: not an absolute address")), qPrintable(preview));
        QVERIFY(f.server.posts().empty());

        f.click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 1, 20000);
        const auto posts = f.server.posts();
        QCOMPARE(posts.size(), std::size_t{1});
        QCOMPARE(posts[0].contentType, std::string("application/json; charset=utf-8"));
        QCOMPARE(posts[0].body, "{\"host\":\"127.0.0.1" + o.substr(o.rfind(':')) + "\",\"key\":\"" + Key.toStdString()
                                    + "\",\"urlList\":[\"" + o + "/a\",\"" + o + "/caf%C3%A9\"]}");
        QCOMPARE(f.cell(0, 0), QString::fromStdString(f.server.endpoint()));
        QCOMPARE(f.cell(0, 2), QStringLiteral("2"));
        QCOMPARE(f.cell(0, 3), QStringLiteral("200"));
        QVERIFY(f.cell(0, 4).contains(QStringLiteral("Received is not indexed")));
    }

    void readsTheSitemapForThePreview()
    {
        Fixture f;
        const std::string o = f.server.origin();
        f.server.setFile("/sitemap.xml", {"<urlset><url><loc>" + o + "/p1</loc></url><url><loc>" + o
                                              + "/p2</loc></url><url><loc>https://elsewhere.example/</loc></url></urlset>",
                                          "application/xml", 200, {}});
        QTest::keyClicks(f.find<QLineEdit>("SitemapEdit"), QString::fromStdString(o + "/sitemap.xml"));
        QVERIFY(f.find<QRadioButton>("SourceSitemap")->isChecked());
        f.click("PreviewButton");
        QTRY_VERIFY_WITH_TIMEOUT(f.find<QPlainTextEdit>("PreviewText")->toPlainText().contains(QStringLiteral("3 address(es)")), 20000);
        QVERIFY(f.find<QPlainTextEdit>("PreviewText")->toPlainText().contains(QStringLiteral("elsewhere.example: 1")));
        QCOMPARE(f.h.window->currentProfile().indexNow.Sitemap, o + "/sitemap.xml");
    }

    void keyFileFaultIsShownAndNothingIsSent()
    {
        Fixture f;
        f.server.setFile("/" + Key.toStdString() + ".txt", {"<html>gone</html>", "text/html", 404, {}});
        f.click("CheckButton");
        QTRY_VERIFY_WITH_TIMEOUT(f.find<QLabel>("KeyStatus")->text().contains(QStringLiteral("Key file not found")), 20000);
        f.click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 1, 20000);
        QCOMPARE(f.cell(0, 3), QStringLiteral("not sent"));
        QVERIFY(f.cell(0, 4).contains(QStringLiteral("Key file not found")));
        QVERIFY(f.server.posts().empty());
    }

    void tooManyRequestsIsNotRetriedEarly()
    {
        Fixture f;
        f.server.setAnswer({429, {{"Retry-After", "300"}}});
        f.click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 1, 20000);
        QCOMPARE(f.cell(0, 3), QStringLiteral("429"));
        QVERIFY(!f.cell(0, 5).isEmpty());
        f.find<QCheckBox>("Insist")->setChecked(true);
        f.server.setAnswer({200, {}});
        QTRY_VERIFY(f.find<QPushButton>("SendButton")->isEnabled());
        f.click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 2, 20000);
        QCOMPARE(f.cell(1, 3), QStringLiteral("not sent"));
        QVERIFY(f.cell(1, 4).contains(QStringLiteral("asked to wait")));
        QCOMPARE(f.server.posts().size(), std::size_t{1});
    }

    void savesTheKeyFileAsTheKeyAlone()
    {
        Fixture f;
        QTemporaryDir dir;
        f.h.dialogs.fileAnswers << dir.filePath(QStringLiteral("k.txt"));
        f.click("SaveKeyFileButton");
        QFile saved(dir.filePath(QStringLiteral("k.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), Key.toUtf8());
        QCOMPARE(f.h.dialogs.fileRequests.last().fileName, Key + QStringLiteral(".txt"));

        f.click("GenerateButton");
        const QString generated = f.find<QLineEdit>("KeyEdit")->text();
        QCOMPARE(generated.size(), 32);
        QVERIFY(generated != Key);
        QCOMPARE(QString::fromStdString(f.h.window->currentProfile().indexNow.Key), generated);
    }

private:
    QTemporaryDir m_data;
};

QTEST_MAIN(TestIndexNowWindow)
#include "test_indexnow_window.moc"
