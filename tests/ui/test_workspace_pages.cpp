// The workspace's Pages: the joined state of each page from the database, its
// filters and order, and what the buttons do with the selected pages.
#include "core/engines/engine_store.h"
#include "core/files/file_io.h"
#include "core/google/quota_ledger.h"
#include "core/indexnow/ledger.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/store/page_state.h"
#include "core/store/store_opening.h"
#include "main_window_harness.h"
#include "tests/core/sample_send.h"
#include "ui/widgets/file_path.h"
#include "ui/workspace/overview_section.h"
#include "ui/workspace/pages_section.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

using namespace std::chrono;
using orlavo::ui::PageFilter;
using orlavo::ui::PagesModel;

namespace {

const std::string Site = "https://example.com/";

std::string at(const char* path)
{
    return Site + path;
}

// Writes one site-check verdict through a new CheckStore, always at time 1000, before every send.
// Separate calls must keep earlier verdicts, since all seven checked pages appear as rows.
void check(orlavo::store::Database& db, const std::string& address, orlavo::site_check::Readiness readiness,
           std::vector<std::string> reasons = {})
{
    orlavo::site_check::CheckStore checks;
    orlavo::site_check::PageVerdict v;
    v.address = address;
    v.readiness = readiness;
    v.reasons = std::move(reasons);
    checks.put(v, 1000);
    checks.save(db);
}

// Records one IndexNow send, built by sampleSend, for the given time, answer class, HTTP status
// and addresses.
void send(orlavo::store::Database& db, std::int64_t time, orlavo::indexnow::AnswerClass answer, int status,
          const std::vector<std::string>& addresses)
{
    orlavo::indexnow::recordSend(db, orlavo::test::sampleSend(time, answer, status, addresses), addresses);
}

// Records a Google inspection request for the "sc-domain:example.com" property at 5000 seconds,
// then its result. The crawl time defaults to empty, so only "indexed" gets a Google crawl time.
void inspect(orlavo::store::Database& db, const std::string& address, orlavo::google::Verdict verdict,
             const std::string& coverage, const std::string& lastCrawl = {})
{
    orlavo::google::Inspection result;
    result.verdict = verdict;
    result.coverageState = coverage;
    result.lastCrawlTime = lastCrawl;
    const auto id = orlavo::google::recordInspection(db, "sc-domain:example.com", address,
                                                     orlavo::google::Seconds(seconds(5000)));
    orlavo::google::recordInspectionResult(db, id, result);
}

// A page at each step of the way, and one of another site.
void seed(orlavo::store::Database& db)
{
    using orlavo::site_check::Readiness;
    using orlavo::indexnow::AnswerClass;
    // A page that is not ready, with one reason: its next step becomes "Fix: " plus that reason,
    // and the reason also becomes the Check cell's tool tip.
    check(db, at("blocked"), Readiness::NotReady, {"noindex in a robots meta tag"});
    check(db, at("fresh"), Readiness::Ready);
    check(db, at("sent"), Readiness::Ready);
    check(db, at("waiting"), Readiness::Ready);
    check(db, at("indexed"), Readiness::Ready);
    check(db, at("refused"), Readiness::Ready);
    // Unknown readiness gives "Check again later". In the Overview's count it falls with "blocked"
    // under not ready.
    check(db, at("unreachable"), Readiness::Unknown);
    // "unchecked" has no verdict; this send is the only way it becomes known, which makes eight
    // rows in all.
    send(db, 2000, AnswerClass::Received, 200, {at("sent"), at("waiting"), at("indexed"), at("unchecked")});
    // At 3000 this is the newest send, so "refused" sorts last by Sent. Its 429 answer means it
    // still needs announcing, and the answer is quoted in its next step.
    send(db, 3000, AnswerClass::TooManyRequests, 429, {at("refused")});
    // A neutral verdict puts the coverage text into the next step. The passing verdict below gives
    // "Nothing to do".
    inspect(db, at("waiting"), orlavo::google::Verdict::Neutral, "Discovered - currently not indexed");
    inspect(db, at("indexed"), orlavo::google::Verdict::Pass, "Submitted and indexed", "2026-12-15T07:30:00Z");
    // A ready page of another site, which must never be shown.
    check(db, "https://elsewhere.example/", Readiness::Ready);
    // The sitemap dates "sent" after IndexNow took it; "waiting" before.
    orlavo::store::recordSitemapDates(db, {at("sent"), at("waiting")}, {2500, 1500}, 4000);
    // What the engines' own APIs said.
    using orlavo::engines::Engine;
    const orlavo::engines::Seconds later(seconds(4000));
    // Bing's crawl time fills "indexed"'s Bing crawl column and keeps it out of NotCrawledByBing.
    orlavo::engines::recordPageFacts(db, Engine::Bing, at("indexed"), later, {{"last_crawled", "2026-12-16T08:00:00Z"}});
    // FAILED puts "waiting", and only it, under YandexFailed; DONE for "sent" does not.
    orlavo::engines::recordPageFacts(db, Engine::Yandex, at("waiting"), later, {{"recrawl_state", "FAILED"}});
    orlavo::engines::recordPageFacts(db, Engine::Yandex, at("sent"), later, {{"recrawl_state", "DONE"}});
    orlavo::engines::EngineSend baidu;
    baidu.engine = Engine::Baidu;
    baidu.siteAddress = Site;
    baidu.time = later;
    baidu.status = 200;
    baidu.answer = "accepted";
    // Baidu takes "fresh" and turns down "refused". The refusal's reason is shown as refused's
    // Baidu answer, and "accepted" as fresh's.
    baidu.addresses = {{at("fresh"), true, ""}, {at("refused"), false, "not of the site"}};
    orlavo::engines::recordEngineSend(db, baidu);
    // A copy of the Baidu send with only the engine and addresses changed. Bing's own taking of
    // "fresh" puts it in NotCrawledByBing. The other pages there are the ones IndexNow received
    // (sent, waiting, unchecked), with "indexed" left out because Bing reported its crawl.
    orlavo::engines::EngineSend bing = baidu;
    bing.engine = Engine::Bing;
    bing.addresses = {{at("fresh"), true, ""}};
    orlavo::engines::recordEngineSend(db, bing);
}

// Reads one column's display text top to bottom, in the order the model currently shows it, so it
// follows filters and sorting.
QStringList column(const QAbstractItemModel& model, int col)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, col).data().toString();
    return texts;
}

// Members are built in declaration order. The folder must exist before the store opens in it, the
// store before the section takes its database, and the section before its table is looked up.
struct Pages
{
    QTemporaryDir folder;
    orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    // Both callbacks return constant text. The inspections text reappears as the Inspect button's
    // tool tip.
    orlavo::ui::PagesSection section{{.dialogs = dialogs,
                                      .opener = opener,
                                      .database = *store.database,
                                      .siteUrl = [] { return QString::fromStdString(Site); },
                                      .inspectionsLeft = [] { return QStringLiteral("2000 inspections left today"); }}};
    // The table's model is the filtered and sorted view of the pages, not the raw model.
    QTableView* view = section.findChild<QTableView*>(QStringLiteral("PagesView"));

    Pages()
    {
        // Seeds the database, then refresh loads those rows into the section.
        seed(*store.database);
        section.refresh();
    }
    const QAbstractItemModel& shown() const { return *view->model(); }
    // Returns an empty string when the page is not among the rows shown.
    QString nextStepOf(const char* path) const
    {
        const int row = column(shown(), PagesModel::Address).indexOf(QString::fromStdString(at(path)));
        return row < 0 ? QString() : shown().index(row, PagesModel::Next).data().toString();
    }
    // Replaces the selection with whole rows, found by address in the shown order. A path not
    // shown finds row -1, which gives an invalid index.
    void select(const QStringList& paths) const
    {
        view->clearSelection();
        const QStringList addresses = column(shown(), PagesModel::Address);
        for (const QString& path : paths) {
            const int row = addresses.indexOf(QString::fromStdString(Site) + path);
            view->selectionModel()->select(shown().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void click(const char* button) const
    {
        QTest::mouseClick(section.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
};

} // namespace

class TestWorkspacePages : public QObject
{
    Q_OBJECT
private slots:
    // One row per page of the site, each with its next step in words.
    void rowsJoinEachPagesStateAndSayWhatComesNext()
    {
        Pages p;
        // Eight rows: the seven checked pages of the site plus "unchecked", known only from a
        // send.
        QCOMPARE(p.shown().rowCount(), 8);
        QVERIFY(!column(p.shown(), PagesModel::Address).contains(QStringLiteral("https://elsewhere.example/")));
        const struct
        {
            const char* path;
            const char* next;
        } steps[] = {
            {"blocked", "Fix: noindex in a robots meta tag"},
            {"fresh", "Announce with IndexNow"},
            {"sent", "Inspect with Google"},
            {"waiting", "Not on Google yet: Discovered - currently not indexed"},
            {"indexed", "Nothing to do"},
            {"refused", "Announce again (last answer: 429 too-many-requests)"},
            {"unreachable", "Check again later"},
            {"unchecked", "Check it"},
        };
        // On a mismatch the message prints the step actually shown.
        for (const auto& s : steps)
            QVERIFY2(p.nextStepOf(s.path) == QLatin1String(s.next), qPrintable(p.nextStepOf(s.path)));

        // The columns of one page, and the check's reasons in the tool tip.
        const int row = column(p.shown(), PagesModel::Address).indexOf(QString::fromStdString(at("waiting")));
        // Reads one column of the "waiting" row in any role.
        const auto cell = [&](int col, int role = Qt::DisplayRole) { return p.shown().index(row, col).data(role).toString(); };
        QCOMPARE(cell(PagesModel::Check), QStringLiteral("ready"));
        QCOMPARE(cell(PagesModel::Answer), QStringLiteral("200 received"));
        QCOMPARE(cell(PagesModel::Google), QStringLiteral("neutral"));
        QCOMPARE(cell(PagesModel::Coverage), QStringLiteral("Discovered - currently not indexed"));
        QVERIFY(!cell(PagesModel::Sent).isEmpty());
        QVERIFY(!cell(PagesModel::Inspected).isEmpty());
        QCOMPARE(cell(PagesModel::YandexState), QStringLiteral("FAILED"));
        const int indexed = column(p.shown(), PagesModel::Address).indexOf(QString::fromStdString(at("indexed")));
        // Converts a UTC time to local time at minute precision, the form the crawl columns show,
        // so the comparison holds in any time zone.
        const auto local = [](const char* utc) {
            return QDateTime::fromString(QLatin1String(utc), Qt::ISODate).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        };
        QCOMPARE(p.shown().index(indexed, PagesModel::GoogleCrawl).data().toString(), local("2026-12-15T07:30:00Z"));
        QCOMPARE(p.shown().index(indexed, PagesModel::BingCrawl).data().toString(), local("2026-12-16T08:00:00Z"));
        const int fresh = column(p.shown(), PagesModel::Address).indexOf(QString::fromStdString(at("fresh")));
        QCOMPARE(p.shown().index(fresh, PagesModel::BaiduAnswer).data().toString(), QStringLiteral("accepted"));
        const int refused = column(p.shown(), PagesModel::Address).indexOf(QString::fromStdString(at("refused")));
        QCOMPARE(p.shown().index(refused, PagesModel::BaiduAnswer).data().toString(), QStringLiteral("not of the site"));
        const int blocked = column(p.shown(), PagesModel::Address).indexOf(QString::fromStdString(at("blocked")));
        QCOMPARE(p.shown().index(blocked, PagesModel::Check).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("noindex in a robots meta tag"));
    }

    void filtersAndSortingChooseTheRows()
    {
        Pages p;
        auto* state = p.section.findChild<QComboBox*>(QStringLiteral("PagesStateBox"));
        const struct
        {
            PageFilter filter;
            QStringList paths;
        } cases[] = {
            {PageFilter::NotChecked, {"unchecked"}},
            {PageFilter::NotReady, {"blocked", "unreachable"}},
            {PageFilter::NotAnnounced, {"fresh", "refused"}},
            {PageFilter::Changed, {"sent"}},
            {PageFilter::NotIndexed, {"sent", "unchecked", "waiting"}},
            {PageFilter::Indexed, {"indexed"}},
            // Taken by IndexNow or by Bing's own submission, and no crawl Bing told of.
            {PageFilter::NotCrawledByBing, {"fresh", "sent", "unchecked", "waiting"}},
            {PageFilter::YandexFailed, {"waiting"}},
            {PageFilter::NotTakenByBaidu, {"indexed", "refused", "sent", "waiting"}},
        };
        for (const auto& c : cases) {
            // The filter is chosen by the item data that holds the enum's integer value, not by
            // its position in the box.
            state->setCurrentIndex(state->findData(static_cast<int>(c.filter)));
            QStringList expected;
            for (const QString& path : c.paths)
                expected << QString::fromStdString(Site) + path;
            // Expected rows are in address order, the order the rows take before any column is
            // sorted. "sent" passes NotIndexed because it has no inspection, "waiting" because its
            // verdict is neutral.
            QCOMPARE(column(p.shown(), PagesModel::Address), expected);
        }
        // Goes back to All so the text filter below is combined with no state filter.
        state->setCurrentIndex(state->findData(static_cast<int>(PageFilter::All)));

        // The text filter, in any case, with the state filter.
        QTest::keyClicks(p.section.findChild<QLineEdit*>(QStringLiteral("PagesFilterEdit")), QStringLiteral("SEN"));
        QCOMPARE(column(p.shown(), PagesModel::Address), QStringList({QString::fromStdString(at("sent"))}));
        p.section.findChild<QLineEdit*>(QStringLiteral("PagesFilterEdit"))->clear();
        QCOMPARE(p.shown().rowCount(), 8);

        // Times sort as times: the newest send last, pages never sent first.
        p.view->sortByColumn(PagesModel::Sent, Qt::AscendingOrder);
        const QStringList sent = column(p.shown(), PagesModel::Address);
        QCOMPARE(sent.last(), QString::fromStdString(at("refused")));
        QCOMPARE(p.shown().index(0, PagesModel::Sent).data().toString(), QString());
        // Next steps sort in the order of the way to Google.
        p.view->sortByColumn(PagesModel::Next, Qt::AscendingOrder);
        QCOMPARE(column(p.shown(), PagesModel::Address).first(), QString::fromStdString(at("unchecked")));
        QCOMPARE(column(p.shown(), PagesModel::Address).last(), QString::fromStdString(at("indexed")));
    }

    // Addresses sort as people read them; an engine's time that is not a
    // time stays as it came and sorts after the times.
    void addressesSortNaturally()
    {
        // A model and its proxy with no database or section around them. The sort role makes
        // sorting use the model's sort key rather than the shown text.
        orlavo::ui::PagesModel model;
        orlavo::ui::PagesFilter shown;
        shown.setSourceModel(&model);
        shown.setSortRole(PagesModel::SortRole);
        std::vector<orlavo::store::PageState> pages;
        // Paths are given out of order. Runs of digits compare as numbers, so item-2 comes before
        // item-10 and item-10/b before item-100.
        for (const char* path : {"item-10", "item-2", "item-1", "item-10/b", "item-100"}) {
            orlavo::store::PageState page;
            page.address = at(path);
            pages.push_back(page);
        }
        // Only two pages have a Bing crawl value: text that is not a time, and a real time; the
        // rest have none.
        pages[0].bingLastCrawled = "not a time";
        pages[1].bingLastCrawled = "2026-12-16T08:00:00Z";
        model.setPages(std::move(pages));
        shown.sort(PagesModel::Address, Qt::AscendingOrder);
        QStringList expected;
        for (const char* path : {"item-1", "item-2", "item-10", "item-10/b", "item-100"})
            expected << QString::fromStdString(at(path));
        QCOMPARE(column(shown, PagesModel::Address), expected);
        // In descending order the text that is not a time, sorting after every time, comes first,
        // then item-2's time.
        shown.sort(PagesModel::BingCrawl, Qt::DescendingOrder);
        QCOMPARE(column(shown, PagesModel::Address).mid(0, 2),
                 QStringList({QString::fromStdString(at("item-10")), QString::fromStdString(at("item-2"))}));
        // The text that is not a time is shown unchanged.
        QCOMPARE(shown.index(0, PagesModel::BingCrawl).data().toString(), QStringLiteral("not a time"));
    }

    // Every button acts on the selected pages, in the order shown.
    void buttonsActOnTheSelection()
    {
        Pages p;
        auto* announce = p.section.findChild<QPushButton*>(QStringLiteral("AnnouncePagesButton"));
        // With nothing selected, the Announce button is disabled.
        QVERIFY(!announce->isEnabled()); // nothing selected
        // Selected as "waiting" then "fresh", but the addresses come back in the shown order:
        // "fresh" first.
        p.select({"waiting", "fresh"});
        QVERIFY(announce->isEnabled());
        const QStringList both = {QString::fromStdString(at("fresh")), QString::fromStdString(at("waiting"))};
        QCOMPARE(p.section.selectedAddresses(), both);

        const struct
        {
            const char* button;
            void (orlavo::ui::PagesSection::*signal)(const QStringList&);
        } hands[] = {
            {"CheckPagesButton", &orlavo::ui::PagesSection::checkRequested},
            {"AnnouncePagesButton", &orlavo::ui::PagesSection::announceRequested},
            {"InspectPagesButton", &orlavo::ui::PagesSection::inspectRequested},
        };
        // Each button must emit its signal exactly once, whose first argument holds both addresses
        // in shown order.
        for (const auto& h : hands) {
            QSignalSpy spy(&p.section, h.signal);
            p.click(h.button);
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.front().front().toStringList(), both);
        }
        // Google's quota is said before an inspection starts.
        QCOMPARE(p.section.findChild<QPushButton*>(QStringLiteral("InspectPagesButton"))->toolTip(),
                 QStringLiteral("2000 inspections left today"));

        // Copy joins the addresses with newlines; Open passes them to the recording opener in the
        // same order.
        p.click("CopyPagesButton");
        QCOMPARE(QApplication::clipboard()->text(), both.join(QLatin1Char('\n')));
        p.click("OpenPagesButton");
        QCOMPARE(p.opener.opened, both);

        // The export holds what is shown: the filtered rows only.
        QTest::keyClicks(p.section.findChild<QLineEdit*>(QStringLiteral("PagesFilterEdit")), QStringLiteral("fresh"));
        const QString file = p.folder.filePath(QStringLiteral("pages.csv"));
        // The scripted dialogs answer the save-file question with this path.
        p.dialogs.fileAnswers << file;
        p.click("ExportPagesButton");
        // Reads the file back with a limit of 1 << 20 = 1,048,576 bytes; an empty result means no
        // file was written.
        const auto csv = orlavo::readFileIfExists(orlavo::ui::toPath(file), 1 << 20, "pages");
        QVERIFY(csv);
        QVERIFY(csv->starts_with("Address,Next step,Site check,"));
        QVERIFY(csv->find(at("fresh")) != std::string::npos);
        QVERIFY(csv->find(at("waiting")) == std::string::npos);
    }

    // On a screen of 1280 by 800 at twice the scale the workspace has 640 by
    // 400 logical pixels: the section fits that width, whatever it shows (the
    // table's own columns may scroll, the section never does).
    void fitsTheWidthItGets()
    {
        QTemporaryDir folder;
        // A store of its own, seeded like the others, plus a very long address with three reasons
        // that pushes against the width.
        orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
        seed(*store.database);
        check(*store.database, at("a/very/long/address/that/goes/on/and/on/through/folders/of/folders/page.html"),
              orlavo::site_check::Readiness::NotReady,
              {"noindex in a robots meta tag", "canonical names another address", "robots.txt closes it"});
        DatabaseWindowHarness h(*store.database, QString::fromStdString(Site));
        orlavo::ui::MainWindow& window = h.window;
        window.showWorkspace(QStringLiteral("pages"));
        auto* pages = window.findChild<orlavo::ui::PagesSection*>();
        // The section sits inside a widget inside a scroll area; the check below requires exactly
        // that nesting.
        auto* room = qobject_cast<QScrollArea*>(pages->parentWidget()->parentWidget());
        QVERIFY(room);
        QWidget* workspace = pages->window();
        // 640 by 400 is the smallest case, 1280 by 800 at twice the scale; the larger sizes must
        // fit as well.
        for (const QSize size : {QSize(640, 400), QSize(960, 640), QSize(1920, 1080)}) {
            workspace->resize(size);
            // The wait and the event pass let layouts settle after the resize before anything is
            // measured.
            QTest::qWait(1);
            QCoreApplication::processEvents();
            // A size label for failure messages; inside the loop it hides the at helper.
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QVERIFY2(!room->horizontalScrollBar()->isVisible(), qPrintable(at));
            QVERIFY2(pages->width() <= room->viewport()->width(), qPrintable(at));
            const QRect shown = room->viewport()->rect();
            for (const char* name : {"PagesCount", "ExportPagesButton", "AnnouncePagesButton", "PagesStateBox"}) {
                auto* w = pages->findChild<QWidget*>(QLatin1String(name));
                // Maps each widget's rectangle into viewport coordinates; it must lie inside the
                // viewport from left to right.
                const QRect place(w->mapTo(room->viewport(), QPoint(0, 0)), w->size());
                QVERIFY2(w->isVisible() && place.left() >= shown.left() && place.right() <= shown.right(),
                         qPrintable(at + QLatin1Char(' ') + QLatin1String(name)));
            }
        }
    }

    // In the workspace: an announcement lands in the IndexNow section's list;
    // the Overview links to the section that acts on each line.
    void workspaceHandsPagesOnAndOverviewLinks()
    {
        QTemporaryDir folder;
        orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
        seed(*store.database);
        DatabaseWindowHarness h(*store.database, QString::fromStdString(Site));
        orlavo::ui::MainWindow& window = h.window;
        window.showWorkspace(QStringLiteral("overview"));
        auto* overview = window.findChild<orlavo::ui::OverviewSection*>();
        QVERIFY(overview->isVisible());
        const QString text = overview->plainText();
        // Five ready (fresh, sent, waiting, indexed, refused), two not ready (blocked,
        // unreachable) and one not checked (unchecked); the other site's page is not counted.
        QVERIFY2(text.contains(QStringLiteral("8 known: 5 ready, 2 not ready, 1 not checked.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No key yet: generate one.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Sign in to Google")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No run of the 32 engines yet")), qPrintable(text));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("SectionList"));
        // Following the IndexNow link must make IndexNow the current section of the list.
        emit window.findChild<QLabel*>(QStringLiteral("OverviewLines"))->linkActivated(QStringLiteral("section:indexnow"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("IndexNow"));

        window.showWorkspace(QStringLiteral("pages"));
        auto* pages = window.findChild<orlavo::ui::PagesSection*>();
        QVERIFY(pages->isVisible());
        auto* view = pages->findChild<QTableView*>(QStringLiteral("PagesView"));
        QCOMPARE(view->model()->rowCount(), 8);
        // In address order the rows begin blocked, fresh, so row 1 is "fresh".
        view->selectRow(1); // fresh, in address order
        // Announcing from Pages switches the workspace to IndexNow and puts only the selected
        // address into its list.
        QTest::mouseClick(pages->findChild<QPushButton*>(QStringLiteral("AnnouncePagesButton")), Qt::LeftButton);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("IndexNow"));
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("UrlList"))->toPlainText(),
                 QString::fromStdString(at("fresh")));
    }
};

QTEST_MAIN(TestWorkspacePages)
#include "test_workspace_pages.moc"
