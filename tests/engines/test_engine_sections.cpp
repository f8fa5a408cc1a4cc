// The workspace's Bing, Yandex and Baidu sections against the loopback
// stand-ins: the key or sign-in, submitting the ready pages, the pages'
// facts, one clear message per fault, Cancel, and the Pages' "Submit to".

#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/store/store_opening.h"
#include "tests/engines/engines_stand_in.h"
#include "tests/ui/main_window_harness.h"
#include "ui/widgets/file_path.h"
#include "ui/workspace/engine_section.h"
#include "ui/workspace/pages_model.h"
#include "ui/workspace/pages_section.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>

using orlavo::engines::Engine;
using orlavo::test::EnginesStandIn;
using orlavo::ui::EngineSection;

namespace {

// Joins EnginesStandIn::Site and a relative path with no separator added, so "a" becomes page a of
// the site; every page helper below builds addresses this way, which is what lets them match the
// rows in the facts table and the bodies the servers receive.
std::string at(const char* path)
{
    return std::string(EnginesStandIn::Site) + path;
}

// Builds the addresses in the order given, the form that EngineSection::submit takes and that
// factsColumn results are compared against; an empty list gives an empty QStringList.
QStringList pages(std::initializer_list<const char*> paths)
{
    QStringList out;
    for (const char* p : paths)
        out << QString::fromStdString(at(p));
    return out;
}

// Records one page verdict in the database so the section counts the page as ready or not once it
// refreshes; a verdict that is not Ready carries one reason, so the page is left out with a cause.
void check(orlavo::store::Database& db, const char* path, orlavo::site_check::Readiness readiness)
{
    // A fresh CheckStore is used on each call, so the verdict reaches the section only through the
    // database it is saved to.
    orlavo::site_check::CheckStore checks;
    orlavo::site_check::PageVerdict v;
    v.address = at(path);
    v.readiness = readiness;
    if (readiness != orlavo::site_check::Readiness::Ready)
        v.reasons = {"noindex in a robots meta tag"};
    checks.put(v, 1000);
    checks.save(db);
}

// A loopback address nothing listens on: connecting is refused.
std::string refusingAddress()
{
    QTcpServer server;
    // Listening with no port given picks a free loopback port; the server is destroyed on return
    // and its port closes, so nothing answers at the address built from it.
    server.listen(QHostAddress::LocalHost);
    return "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/urls";
}

// One EngineSection wired to the loopback servers, an empty store in a temporary folder, scripted
// dialogs and a recording opener. The members are declared in this order because section is built
// last and takes references to dialogs, opener, the store's database and standIn's endpoints,
// which must already exist.
struct Section
{
    EnginesStandIn standIn;
    QTemporaryDir folder;
    // The store is opened inside folder, which is why folder is declared before it.
    orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    EngineSection section;

    // baiduHttpsRefused: Baidu's https address refuses, its plain one is the stand-in.
    explicit Section(Engine engine, int pacingMs = 0, bool baiduHttpsRefused = false)
        : section(engine, {.dialogs = dialogs,
                           .opener = opener,
                           .database = *store.database,
                           .siteUrl = [] { return QString::fromLatin1(EnginesStandIn::Site); },
                           .projectFile = {},
                           .sitemap = {},
                           .endpoints = {standIn.bing(), standIn.yandex(),
                                         baiduHttpsRefused ? orlavo::engines::BaiduEndpoints{refusingAddress(),
                                                                                             standIn.baidu().urls}
                                                           : standIn.baidu()},
                           .makeStore = orlavo::net::makeMemoryStore,
                           .now = {},
                           .pacingMs = pacingMs})
    {
        using orlavo::site_check::Readiness;
        // Pages a and b are ready and c is not, so submitting all three sends two and leaves one
        // out; refresh runs after the saves so the section reads these verdicts.
        check(*store.database, "a", Readiness::Ready);
        check(*store.database, "b", Readiness::Ready);
        check(*store.database, "c", Readiness::NotReady);
        section.refresh();
    }
    // Looks up a control by object name among the section's descendants; a missing name aborts the
    // run with qFatal instead of failing later on a null pointer.
    template <typename W>
    W* find(const char* name) const
    {
        W* w = section.findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    // Waits for the work under way to end; what the section then says.
    QString waitForEnd()
    {
        QSignalSpy work(&section, &EngineSection::workChanged);
        // Polls busy() while events are processed, for up to 20 seconds; on timeout the message
        // comes back prefixed with "still busy: ", so the caller's check fails and prints what the
        // section said.
        if (!QTest::qWaitFor([&] { return !section.busy(); }, 20000))
            return QStringLiteral("still busy: ") + section.message();
        return section.message();
    }
    void setKey(const char* key)
    {
        // Typing and then pressing Return commits the key; the Bing test later checks that the
        // edit is empty afterwards.
        QTest::keyClicks(find<QLineEdit>("EngineKeyEdit"), QLatin1String(key));
        QTest::keyClick(find<QLineEdit>("EngineKeyEdit"), Qt::Key_Return);
        // The store answers later; set up once it has kept the key.
        QVERIFY(QTest::qWaitFor([&] { return section.setUp(); }, 5000));
    }
    // Walks the sign-in in the order the section needs: client id and secret, then consent, which
    // opens the authorize address through the recording opener, then the code a user would paste,
    // then sign in; it waits up to 10 seconds for setUp.
    void signInToYandex()
    {
        QTest::keyClicks(find<QLineEdit>("EngineClientIdEdit"), QLatin1String(EnginesStandIn::YandexClientId));
        QTest::keyClicks(find<QLineEdit>("EngineClientSecretEdit"), QLatin1String(EnginesStandIn::YandexSecret));
        find<QPushButton>("EngineConsentButton")->click();
        QTest::keyClicks(find<QLineEdit>("EngineCodeEdit"), QLatin1String(EnginesStandIn::YandexCode));
        QSignalSpy setUp(&section, &EngineSection::setUpChanged);
        find<QPushButton>("EngineSignInButton")->click();
        QVERIFY(QTest::qWaitFor([&] { return section.setUp(); }, 10000));
    }
    // Reads one column of the facts table from top to bottom; a missing cell gives an empty
    // string, so the list length always equals the row count.
    QStringList factsColumn(int column) const
    {
        auto* table = find<QTableWidget>("EngineFactsTable");
        QStringList out;
        for (int row = 0; row < table->rowCount(); ++row)
            out << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return out;
    }
};

} // namespace

// Each slot builds its own section or window, so nothing is shared from one test to the next.
class TestEngineSections : public QObject
{
    Q_OBJECT
private slots:
    // Bing: the key kept, the ready pages submitted, what Bing knows of them.
    void bingTakesTheReadyPagesAndTellsOfThem()
    {
        Section s(Engine::Bing);
        // With no key yet Submit is disabled; the account label is checked with QTRY because the
        // section fills it in only once it has loaded its state.
        QVERIFY(!s.find<QPushButton>("EngineSubmitButton")->isEnabled());
        QTRY_VERIFY2(s.find<QLabel>("EngineAccountState")->text().contains(QStringLiteral("No Bing API key")),
                     qPrintable(s.find<QLabel>("EngineAccountState")->text()));
        // The site label begins with the root given by siteUrl; left(20) ignores whatever follows
        // it.
        QCOMPARE(s.find<QLabel>("EngineSiteLabel")->text().left(20), QStringLiteral("https://example.com/"));
        s.setKey(EnginesStandIn::BingKey);
        QVERIFY(s.section.setUp());
        QVERIFY(s.find<QLabel>("EngineAccountState")->text().startsWith(QStringLiteral("API key kept in")));
        QVERIFY(s.find<QLineEdit>("EngineKeyEdit")->text().isEmpty());

        // Of a, b and c only a and b are ready: one batch of two is posted, and c is reported as
        // left out.
        s.section.submit(pages({"a", "b", "c"}));
        const QString said = s.waitForEnd();
        QVERIFY2(said.startsWith(QStringLiteral("2 of 2 taken by Bing.")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("1 left out")), qPrintable(said));
        QCOMPARE(s.standIn.callsTo("/bing/json/SubmitUrlBatch").size(), std::size_t{1});
        // The facts table lists only the two pages taken, each marked accepted in column 1.
        QCOMPARE(s.factsColumn(0), pages({"a", "b"}));
        QCOMPARE(s.factsColumn(1), QStringList({QStringLiteral("accepted"), QStringLiteral("accepted")}));
        QVERIFY2(s.find<QLabel>("EngineQuotaLabel")->text().contains(QStringLiteral("2 taken today")),
                 qPrintable(s.find<QLabel>("EngineQuotaLabel")->text()));

        // What Bing knows of each page sent: HTTP status, discovered, last crawled.
        s.find<QPushButton>("EngineAskStatusButton")->click();
        QCOMPARE(s.waitForEnd(), QStringLiteral("Bing answered for every page"));
        // Column 3 holds the status code Bing reported for each page; column 5 is only checked to
        // be non-empty on the first row.
        QCOMPARE(s.factsColumn(3), QStringList({QStringLiteral("200"), QStringLiteral("200")}));
        QVERIFY(!s.factsColumn(5).front().isEmpty());

        // Sent a moment ago: held back, nothing goes.
        s.section.submit(pages({"a"}));
        // Page a was taken moments ago, so it is held back before any request is made, and the
        // batch count stays at one.
        const QString again = s.waitForEnd();
        QVERIFY2(again.startsWith(QStringLiteral("Nothing to submit: every page is held back")), qPrintable(again));
        QCOMPARE(s.standIn.callsTo("/bing/json/SubmitUrlBatch").size(), std::size_t{1});
    }

    // Each fault is one message saying what to do, and nothing is sent twice.
    void eachFaultIsOneClearMessage()
    {
        {
            Section s(Engine::Bing);
            // Keeping the key succeeds without any request, so the wrong key only shows at submit:
            // the message names the key and no batch reaches SubmitUrlBatch.
            s.setKey("wrong-key");
            s.section.submit(pages({"a"}));
            const QString said = s.waitForEnd();
            QVERIFY2(said.contains(QStringLiteral("key"), Qt::CaseInsensitive), qPrintable(said));
            QVERIFY(s.standIn.callsTo("/bing/json/SubmitUrlBatch").empty());
        }
        {
            Section s(Engine::Baidu);
            s.setKey(EnginesStandIn::BaiduToken);
            // The next /baidu/urls call answers 503, so neither page is counted as taken.
            s.standIn.queueAnswer("/baidu/urls", {503, "busy", {}});
            s.section.submit(pages({"a", "b"}));
            const QString said = s.waitForEnd();
            QVERIFY2(said.startsWith(QStringLiteral("0 of 2 taken by Baidu.")), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("not sent")) || said.contains(QStringLiteral("later")),
                     qPrintable(said));
            // The wait it asked for holds the next submission back.
            s.section.submit(pages({"a", "b"}));
            const QString next = s.waitForEnd();
            // The section remembers the wait it was asked for and refuses locally; only the first
            // call ever reached /baidu/urls.
            QVERIFY2(next.contains(QStringLiteral("asked to wait until")), qPrintable(next));
            QCOMPARE(s.standIn.callsTo("/baidu/urls").size(), std::size_t{1});
        }
        {
            Section s(Engine::Yandex);
            s.section.submit(pages({"a"}));
            // No sign-in was done, so submit ends at once with the sign-in message.
            QCOMPARE(s.waitForEnd(), QStringLiteral("Not signed in to Yandex: sign in first"));
        }
    }

    // Where Baidu's https cannot be reached, the token goes over plain http
    // only after the user said yes, and that answer is kept for the site.
    void baiduAsksBeforePlainHttp()
    {
        // Baidu's https address refuses and its plain address answers.
        Section s(Engine::Baidu, 0, true);
        s.setKey(EnginesStandIn::BaiduToken);
        // The scripted dialog answers the coming yes/no question with no.
        s.dialogs.yesNoAnswers = {false};
        s.section.submit(pages({"a"}));
        QString said = s.waitForEnd();
        QVERIFY2(said.contains(QStringLiteral("unencrypted")), qPrintable(said));
        QCOMPARE(s.dialogs.questions.size(), 1);
        QVERIFY(s.dialogs.questions.front().contains(QStringLiteral("plain http")));
        // Refused: one question, naming plain http, was asked, and no request reached /baidu/urls.
        QVERIFY(s.standIn.callsTo("/baidu/urls").empty());

        // Answered yes this time; the leave is recorded, yet this submission still sends nothing
        // and tells the user to submit again.
        s.dialogs.yesNoAnswers = {true};
        s.section.submit(pages({"a"}));
        said = s.waitForEnd();
        QVERIFY2(said.contains(QStringLiteral("submit again")), qPrintable(said));
        QVERIFY(s.standIn.callsTo("/baidu/urls").empty());

        // The kept yes means no third question is asked (questions stays at two), and the page
        // goes over plain http.
        s.section.submit(pages({"a"}));
        said = s.waitForEnd();
        QVERIFY2(said.startsWith(QStringLiteral("1 of 1 taken by Baidu.")), qPrintable(said));
        QCOMPARE(s.standIn.callsTo("/baidu/urls").size(), std::size_t{1});
        QCOMPARE(s.dialogs.questions.size(), 2);
    }

    // Yandex: the sign-in through the user's app; Cancel stops after the
    // request on its way, whose answer is kept.
    void yandexSignsInAndCancelStopsTheRest()
    {
        // A 3000 ms pacing between Yandex requests leaves time to cancel after the first of three.
        Section s(Engine::Yandex, 3000);
        s.signInToYandex();
        // Consent opened exactly one address, and it starts with the server's authorize endpoint.
        QCOMPARE(s.opener.opened.size(), 1);
        QVERIFY(s.opener.opened.front().startsWith(QString::fromStdString(s.standIn.yandex().authorize)));
        // The client secret is cleared from its edit once sign-in is done.
        QVERIFY(s.find<QLineEdit>("EngineClientSecretEdit")->text().isEmpty());
        QVERIFY(s.find<QLabel>("EngineAccountState")->text().startsWith(QStringLiteral("Signed in")));

        QSignalSpy work(&s.section, &EngineSection::workChanged);
        // Page d is checked ready here so that all three pages submitted below qualify.
        check(*s.store.database, "d", orlavo::site_check::Readiness::Ready);
        s.section.submit(pages({"a", "b", "d"}));
        // Waits for the progress message after the first request; the pacing keeps the section
        // busy before the second.
        QVERIFY(QTest::qWaitFor([&] { return s.section.message().contains(QStringLiteral("1 of 3 sent")); }, 10000));
        QVERIFY(s.section.busy());
        // Cancel comes during the pause: the answer to the first request is kept and the other two
        // are never sent.
        s.section.cancel();
        const QString said = s.waitForEnd();
        QVERIFY2(said.contains(QStringLiteral("Cancelled")), qPrintable(said));
        QVERIFY2(said.startsWith(QStringLiteral("1 of 1 taken by Yandex.")), qPrintable(said));
        QCOMPARE(s.standIn.addressesTaken("yandex"), std::size_t{1});
        // The last workChanged emission carries false as its second argument once the work has
        // ended.
        QVERIFY(!work.isEmpty() && !work.last().at(1).toBool());
        // The single row shows the recrawl state IN_PROGRESS that was reported for the one page
        // taken.
        QCOMPARE(s.factsColumn(3), QStringList({QStringLiteral("IN_PROGRESS")}));
    }

    // In the workspace: an engine's section before the runs, and the Pages'
    // "Submit to" shown once the engine is set up, its work in the status line.
    void pagesSubmitToAnEngineOnceItIsSetUp()
    {
        // The same setup as Section, but for the whole main window: two ready pages and all three
        // engines' endpoints.
        EnginesStandIn standIn;
        QTemporaryDir folder;
        orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
        check(*store.database, "a", orlavo::site_check::Readiness::Ready);
        check(*store.database, "b", orlavo::site_check::Readiness::Ready);
        DatabaseWindowHarness h(*store.database, QLatin1String(EnginesStandIn::Site),
                                {standIn.bing(), standIn.yandex(), standIn.baidu()});
        orlavo::ui::MainWindow& window = h.window;
        window.showWorkspace(QStringLiteral("pages"));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("SectionList"));
        QStringList titles;
        for (int i = 0; i < list->count(); ++i)
            titles << list->item(i)->text();
        // The engine sections follow Google in this order, with Runs last.
        QCOMPARE(titles.mid(titles.indexOf(QStringLiteral("Google"))),
                 QStringList({"Google", "Bing", "Yandex", "Baidu", "Runs"}));

        auto* pagesSection = window.findChild<orlavo::ui::PagesSection*>();
        auto* toBing = pagesSection->findChild<QPushButton*>(QStringLiteral("SubmitToBingButton"));
        // Before Bing is set up, its Submit to button in Pages is hidden.
        QVERIFY(!toBing->isVisible());
        auto* bing = window.findChild<EngineSection*>(QStringLiteral("BingSection"));
        window.showWorkspace(QStringLiteral("bing"));
        QTest::keyClicks(bing->findChild<QLineEdit*>(QStringLiteral("EngineKeyEdit")), QLatin1String(EnginesStandIn::BingKey));
        // Here the key is committed with the Set key button instead of Return.
        bing->findChild<QPushButton*>(QStringLiteral("EngineSetKeyButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(bing->setUp(), 5000);

        window.showWorkspace(QStringLiteral("pages"));
        QVERIFY(toBing->isVisible());
        // Yandex is still not signed in, so its button stays hidden while Bing's shows.
        QVERIFY(!pagesSection->findChild<QPushButton*>(QStringLiteral("SubmitToYandexButton"))->isVisible());
        auto* view = pagesSection->findChild<QTableView*>(QStringLiteral("PagesView"));
        // Row 1 is page b, as the posted body shows; the click submits only the selection and
        // switches the section list to Bing.
        view->selectRow(1);
        toBing->click();
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Bing"));
        auto* status = window.findChild<QLabel*>(QStringLiteral("WorkStatus-bing"));
        // The status line has one label per engine, and its text is prefixed with the engine's
        // name.
        QVERIFY(status->text().startsWith(QStringLiteral("Bing: ")));
        QTRY_VERIFY_WITH_TIMEOUT(!bing->busy(), 20000);
        QVERIFY2(status->text().startsWith(QStringLiteral("Bing: 1 of 1 taken by Bing.")), qPrintable(status->text()));
        const auto posts = standIn.callsTo("/bing/json/SubmitUrlBatch");
        QCOMPARE(posts.size(), std::size_t{1});
        // The single batch holds b and not a: only the selected row was sent.
        QVERIFY(posts.front().body.find(at("b")) != std::string::npos);
        QVERIFY(posts.front().body.find(at("a")) == std::string::npos);
    }
};

QTEST_MAIN(TestEngineSections)
#include "test_engine_sections.moc"
