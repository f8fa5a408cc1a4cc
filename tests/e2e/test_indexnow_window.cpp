// The IndexNow window, opened from the Tools menu, against a loopback server
// playing the site and the endpoint.

#include "tests/e2e/indexnow_server.h"
#include "tests/ui/main_window_harness.h"
#include "ui/workspace/indexnow_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using orlavo::test::IndexNowServer;
using orlavo::ui::IndexNowWindow;

namespace {

// The key typed into each fixture's window and served as the key file's body.
const QString Key = QStringLiteral("w1ndowKeyw1ndowKeyw1ndowKey0000");

struct Fixture
{
    // Declared before the harness, so members are destroyed in reverse order and the server
    // outlives the window that talks to it.
    IndexNowServer server;
    MainWindowHarness h;
    IndexNowWindow* w = nullptr;

    Fixture()
    {
        // The key file sits on the site's origin, so a key check in the fixture finds a match.
        server.setFile("/" + Key.toStdString() + ".txt", {Key.toStdString(), "text/plain", 200, {}});
        // The project's URL becomes the loopback site before the window opens, giving the window
        // its site.
        h.edit("URL")->setText(QString::fromStdString(server.origin() + "/"));
        // The window is created by the menu action and found afterwards by object name.
        h.action("IndexNow1")->trigger();
        w = h.window->findChild<IndexNowWindow*>(QStringLiteral("IndexNowWindow"));
        if (!w)
            qFatal("the IndexNow window did not open");
        // Typed rather than set, so the edit signals that store the key in the profile fire as
        // they would for a user.
        QTest::keyClicks(find<QLineEdit>("KeyEdit"), Key);
        find<QComboBox>("EndpointBox")->setCurrentText(QString::fromStdString(server.endpoint()));
    }

    template <typename W>
    W* find(const char* name) const
    {
        // Found by object name; a missing control aborts the run, naming the control.
        W* widget = w->findChild<W*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }
    // A real mouse click, so a disabled button does nothing.
    void click(const char* button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QTableWidget* results() const { return find<QTableWidget>("ResultTable"); }
    QString cell(int row, int column) const { return results()->item(row, column)->text(); }
};

} // namespace

class TestIndexNowWindow : public QObject
{
    Q_OBJECT
private slots:
    // Keys typed as it opens go to its first field, not to the scrolled area.
    void opensReadyForTypingInTheKeyField()
    {
        MainWindowHarness h;
        h.window->show();
        h.action("IndexNow1")->trigger();
        auto* w = h.window->findChild<IndexNowWindow*>(QStringLiteral("IndexNowWindow"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* key = w->findChild<QLineEdit*>(QStringLiteral("KeyEdit"));
        // The key field holds focus once the window is active.
        QCOMPARE(QApplication::focusWidget(), key);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(key->text(), QStringLiteral("abc"));
    }

    // QtTest runs initTestCase before any test function, including the one declared above it.
    void initTestCase()
    {
        // The ledger goes to a folder of the test's own.
        QVERIFY(m_data.isValid());
        // Points the data folder at m_data, which lives as long as the test object, so the ledger
        // never touches the user's own.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void opensFromTheToolsMenuWithoutBlockingAndKeepsItsChoicesInTheProject()
    {
        Fixture f;
        QVERIFY(f.w->isVisible());
        // Not modal, and the main window stays enabled behind it.
        QVERIFY(!f.w->isModal());
        QVERIFY(f.h.window->isEnabled());
        // Setting the key and endpoint marks the project as changed.
        QVERIFY(f.h.saveEnabled());
        const orlavo::Profile p = f.h.window->currentProfile();
        QCOMPARE(QString::fromStdString(p.indexNow.Key), Key);
        QCOMPARE(p.indexNow.Endpoint, f.server.endpoint());
    }

    void sendsTheListedAddressesInTheExpectedBody()
    {
        Fixture f;
        const std::string o = f.server.origin();
        // Leading and trailing spaces and a blank line are dropped. The mailto line is kept only
        // to be reported as unsent.
        f.find<QPlainTextEdit>("UrlList")->setPlainText(QString::fromStdString(o + "/a\n  " + o + "/caf\u00e9 \n\nmailto:x"));
        QVERIFY(f.find<QRadioButton>("SourceList")->isChecked());
        f.click("PreviewButton");
        const QString preview = f.find<QPlainTextEdit>("PreviewText")->toPlainText();
        QVERIFY2(preview.contains(QStringLiteral("2 addresses to send in 1 request to")), qPrintable(preview));
        QVERIFY2(preview.contains(QStringLiteral("mailto:x - Not sent: not an absolute address")), qPrintable(preview));
        // A preview sends nothing.
        QVERIFY(f.server.posts().empty());

        f.click("SendButton");
        // A row appears once the send has finished.
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 1, 20000);
        const auto posts = f.server.posts();
        QCOMPARE(posts.size(), std::size_t{1});
        QCOMPARE(posts[0].contentType, std::string("application/json; charset=utf-8"));
        QCOMPARE(posts[0].body, "{\"host\":\"127.0.0.1" + o.substr(o.rfind(':')) + "\",\"key\":\"" + Key.toStdString()
                                    + "\",\"urlList\":[\"" + o + "/a\",\"" + o + "/caf%C3%A9\"]}");
        // The endpoint once, above the rows; a row: host, count, outcome, meaning.
        QVERIFY(f.find<QLabel>("ResultEndpoint")->text().contains(QString::fromStdString(f.server.endpoint())));
        QCOMPARE(f.cell(0, 0), QString::fromStdString("127.0.0.1" + o.substr(o.rfind(':'))));
        QCOMPARE(f.cell(0, 1), QStringLiteral("2"));
        QCOMPARE(f.cell(0, 2), QStringLiteral("received (200)"));
        // The outcome cell carries an icon as well as text.
        QVERIFY(!f.results()->item(0, 2)->icon().isNull());
        QVERIFY(f.cell(0, 3).contains(QStringLiteral("Received is not indexed")));
    }

    void readsTheSitemapForThePreview()
    {
        Fixture f;
        const std::string o = f.server.origin();
        // Two addresses on the site and one on another host. All three are counted, and the
        // preview lists the other host separately.
        f.server.setFile("/sitemap.xml", {"<urlset><url><loc>" + o + "/p1</loc></url><url><loc>" + o
                                              + "/p2</loc></url><url><loc>https://elsewhere.example/</loc></url></urlset>",
                                          "application/xml", 200, {}});
        // Typing a sitemap address selects the sitemap source.
        QTest::keyClicks(f.find<QLineEdit>("SitemapEdit"), QString::fromStdString(o + "/sitemap.xml"));
        QVERIFY(f.find<QRadioButton>("SourceSitemap")->isChecked());
        f.click("PreviewButton");
        QTRY_VERIFY_WITH_TIMEOUT(f.find<QPlainTextEdit>("PreviewText")->toPlainText().contains(QStringLiteral("3 addresses")), 20000);
        QVERIFY(f.find<QPlainTextEdit>("PreviewText")->toPlainText().contains(QStringLiteral("elsewhere.example: 1 address")));
        // Which form was read is said by the source.
        QVERIFY2(f.find<QLabel>("SourceStatus")->text().contains(QStringLiteral("as XML sitemap: 3 addresses")),
                 qPrintable(f.find<QLabel>("SourceStatus")->text()));
        // The sitemap address is kept in the profile.
        QCOMPARE(f.h.window->currentProfile().indexNow.Sitemap, o + "/sitemap.xml");
    }

    void keyFileFaultIsShownAndNothingIsSent()
    {
        Fixture f;
        // The key file now answers 404 with an HTML body.
        f.server.setFile("/" + Key.toStdString() + ".txt", {"<html>gone</html>", "text/html", 404, {}});
        f.click("CheckButton");
        QTRY_VERIFY_WITH_TIMEOUT(f.find<QLabel>("KeyStatus")->text().contains(QStringLiteral("Key file not found")), 20000);
        f.click("SendButton");
        // Send still gives a row, but it is refused without a POST.
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 1, 20000);
        QCOMPARE(f.cell(0, 2), QStringLiteral("refused (not sent)"));
        QVERIFY(f.cell(0, 3).contains(QStringLiteral("Key file not found")));

        // A change of the key location takes the old host's message away.
        QTest::keyClicks(f.find<QLineEdit>("KeyLocationEdit"), QStringLiteral("https://other.example/k.txt"));
        QVERIFY(!f.find<QLabel>("KeyStatus")->text().contains(QStringLiteral("Key file not found")));
        QVERIFY(f.server.posts().empty());
    }

    void tooManyRequestsIsNotRetriedEarly()
    {
        Fixture f;
        // 429 with a Retry-After of 300 seconds.
        f.server.setAnswer({429, {{"Retry-After", "300"}}, ""});
        f.click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 1, 20000);
        QCOMPARE(f.cell(0, 2), QStringLiteral("try later (429)"));
        // The retry time is filled in. It has no 'T', so it is not shown as an ISO 8601 stamp.
        QVERIFY(!f.cell(0, 4).isEmpty());
        QVERIFY(!f.cell(0, 4).contains(QLatin1Char('T')));
        // Insist is checked and the server now answers 200, yet the second send is still held back
        // by the wait.
        f.find<QCheckBox>("Insist")->setChecked(true);
        f.server.setAnswer({200, {}, ""});
        QTRY_VERIFY(f.find<QPushButton>("SendButton")->isEnabled());
        f.click("SendButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->rowCount(), 2, 20000);
        QCOMPARE(f.cell(1, 2), QStringLiteral("try later (not sent)"));
        QVERIFY(f.cell(1, 3).contains(QStringLiteral("asked to wait")));
        // One date format, local time: no UTC stamps in the window.
        QVERIFY2(!f.cell(1, 3).contains(QStringLiteral("(UTC)")), qPrintable(f.cell(1, 3)));
        // Only the first POST reached the server.
        QCOMPARE(f.server.posts().size(), std::size_t{1});
    }

    void opensInTheWorkspaceOwnedByTheMainWindow()
    {
        MainWindowHarness h;
        h.window->show();
        const QRect screen = h.window->screen()->availableGeometry();
        // The window is moved to the screen's corner, so the workspace's placement is checked
        // against a known edge.
        h.window->move(screen.topLeft());
        h.action("IndexNow1")->trigger();
        auto* w = h.window->findChild<IndexNowWindow*>(QStringLiteral("IndexNowWindow"));
        QVERIFY(w && w->isVisible());
        QWidget* workspace = w->window();
        QVERIFY(screen.contains(workspace->frameGeometry()));
        QVERIFY(workspace->windowHandle());
        // The workspace is transient for the main window, whose window handle is its parent.
        QCOMPARE(workspace->windowHandle()->transientParent(), h.window->windowHandle());
    }

    // A send goes on with the workspace closed; its count and time left are
    // in the workspace's status bar, whose Cancel sends no further request
    // (the one on its way ends as it ends).
    void aSendShowsInTheWorkspaceAndCancelStopsTheRest()
    {
        Fixture f;
        QStringList many;
        // 20001 addresses; the status text below shows they go out as 3 requests.
        for (int i = 0; i < 20001; ++i)
            many << QString::fromStdString(f.server.origin()) + QStringLiteral("/p%1").arg(i);
        f.find<QPlainTextEdit>("UrlList")->setPlainText(many.join(QLatin1Char('\n')));
        // Each answer takes 1.5 s, so Cancel comes while the next request is in flight.
        f.server.setAnswer({200, {}, "", std::chrono::milliseconds(1500)});
        f.click("SendButton");
        QWidget* workspace = f.w->window();
        // Closing the workspace does not stop the send.
        workspace->close();
        auto* status = workspace->findChild<QLabel*>(QStringLiteral("WorkStatus-indexnow"));
        QVERIFY(status);
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("IndexNow send: 1 of 3 requests done; about ")),
                                 20000);
        // Reopens the workspace so that Cancel can be clicked.
        f.h.action("SiteWorkspace1")->trigger();
        auto* cancel = workspace->findChild<QPushButton*>(QStringLiteral("WorkCancel-indexnow"));
        QVERIFY(cancel->isVisible());
        cancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(!cancel->isVisible(), 20000);
        // The request in flight when Cancel came still finished, giving 2 received. Only the third
        // was never sent.
        QVERIFY2(status->text().startsWith(
                     QStringLiteral("IndexNow send: Cancelled: 2 received, 0 refused, 1 not sent or to try later")),
                 qPrintable(status->text()));
        QCOMPARE(f.server.posts().size(), std::size_t{2});
        QCOMPARE(f.results()->rowCount(), 3);
        // The unsent row says it was cancelled.
        QVERIFY2(f.cell(2, 3).contains(QStringLiteral("cancelled")), qPrintable(f.cell(2, 3)));
    }

    void savesTheKeyFileAsTheKeyAlone()
    {
        Fixture f;
        QTemporaryDir dir;
        // The harness's file dialog will answer with this path.
        f.h.dialogs.fileAnswers << dir.filePath(QStringLiteral("k.txt"));
        f.click("SaveKeyFileButton");
        QFile saved(dir.filePath(QStringLiteral("k.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file holds exactly the key: no newline, nothing else.
        QCOMPARE(saved.readAll(), Key.toUtf8());
        // Untitled: the home folder, never the root.
        QCOMPARE(f.h.dialogs.fileRequests.last().folder, QDir::homePath());
        QCOMPARE(f.h.dialogs.fileRequests.last().fileName, QDir::home().filePath(Key + QStringLiteral(".txt")));

        // Generate asks before it replaces a key; No keeps it.
        const qsizetype asked = f.h.dialogs.questions.size();
        // The harness answers No to the next question.
        f.h.dialogs.yesNoAnswers << false;
        f.click("GenerateButton");
        QCOMPARE(f.h.dialogs.questions.size(), asked + 1);
        QVERIFY(f.h.dialogs.questions.last().contains(QStringLiteral("would stop matching")));
        QCOMPARE(f.find<QLineEdit>("KeyEdit")->text(), Key);
        f.h.dialogs.yesNoAnswers << true;
        f.click("GenerateButton");
        QCOMPARE(f.h.dialogs.questions.size(), asked + 2);
        const QString generated = f.find<QLineEdit>("KeyEdit")->text();
        // A generated key has 32 characters and replaces the old one, in the field and in the
        // profile.
        QCOMPARE(generated.size(), 32);
        QVERIFY(generated != Key);
        QCOMPARE(QString::fromStdString(f.h.window->currentProfile().indexNow.Key), generated);
    }

    void staysOnScreenWithLongInputsAndClosesWithTheKeyboard()
    {
        Fixture f;
        const QString longOne = QStringLiteral("https://example.com/") + QString(2500, QLatin1Char('k')) + QStringLiteral(".txt");
        // 200 characters are typed before the rest is set at once, which keeps typing short while
        // still driving the edit like a user.
        QTest::keyClicks(f.find<QLineEdit>("KeyLocationEdit"), longOne.left(200));
        f.find<QLineEdit>("KeyLocationEdit")->setText(longOne);
        f.click("CheckButton");
        // The button comes back once the check is done, whatever it found.
        QTRY_VERIFY_WITH_TIMEOUT(f.find<QPushButton>("CheckButton")->isEnabled(), 20000);
        QApplication::processEvents();
        const QSize screen = f.w->screen()->availableGeometry().size();
        QVERIFY2(f.w->width() <= screen.width(), qPrintable(QString::number(f.w->width())));
        QVERIFY(f.w->minimumSizeHint().width() <= screen.width());

        // Alt with a letter never lands in a field.
        auto* key = f.find<QLineEdit>("KeyEdit");
        key->setFocus();
        // Alt+H is a shortcut key, not input, so the key field is unchanged.
        QTest::keyClick(key, Qt::Key_H, Qt::AltModifier);
        QCOMPARE(key->text(), Key);

        // Every label, button and check box has a mnemonic.
        for (QAbstractButton* b : f.w->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty()) // the table's corner button has none
                QVERIFY2(b->text().contains(QLatin1Char('&')), qPrintable(b->text()));
        // Only labels with a buddy need a mnemonic; a label with none has nothing to move focus
        // to.
        for (QLabel* l : f.w->findChildren<QLabel*>())
            if (l->buddy())
                QVERIFY2(l->text().contains(QLatin1Char('&')), qPrintable(l->text()));

        // Escape with the endpoint's list open closes the list only; then the window.
        auto* endpoints = f.find<QComboBox>("EndpointBox");
        endpoints->setFocus();
        endpoints->showPopup();
        QTRY_VERIFY(endpoints->view()->isVisible());
        // The first Escape goes to the open list and closes only the list.
        QTest::keyClick(endpoints->view(), Qt::Key_Escape);
        QTRY_VERIFY(!endpoints->view()->isVisible());
        QVERIFY(f.w->isVisible());
        QTest::keyClick(endpoints, Qt::Key_Escape);
        // The second Escape closes the window and its workspace too.
        QVERIFY(!f.w->isVisible());
        QVERIFY(!f.w->window()->isVisible());
        // Back as it was left.
        f.h.action("IndexNow1")->trigger();
        QVERIFY(f.w->isVisible());
        // Reopening shows the same window, still holding the key it had.
        QCOMPARE(f.find<QLineEdit>("KeyEdit")->text(), Key);
    }

private:
    QTemporaryDir m_data;
};

QTEST_MAIN(TestIndexNowWindow)
#include "test_indexnow_window.moc"
