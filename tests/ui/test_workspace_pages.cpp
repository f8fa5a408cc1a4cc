// The workspace's Pages: the joined state of each page from the database, its
// filters and order, and what the buttons do with the selected pages.
#include "core/files/file_io.h"
#include "core/google/quota_ledger.h"
#include "core/indexnow/ledger.h"
#include "core/site_check/check_store.h"
#include "core/store/database.h"
#include "core/store/store_opening.h"
#include "main_window_harness.h"
#include "tests/core/sample_send.h"
#include "ui/widgets/file_path.h"
#include "ui/workspace/overview_section.h"
#include "ui/workspace/pages_section.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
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

void send(orlavo::store::Database& db, std::int64_t time, orlavo::indexnow::AnswerClass answer, int status,
          const std::vector<std::string>& addresses)
{
    orlavo::indexnow::recordSend(db, orlavo::test::sampleSend(time, answer, status, addresses), addresses);
}

void inspect(orlavo::store::Database& db, const std::string& address, orlavo::google::Verdict verdict,
             const std::string& coverage)
{
    orlavo::google::Inspection result;
    result.verdict = verdict;
    result.coverageState = coverage;
    const auto id = orlavo::google::recordInspection(db, "sc-domain:example.com", address,
                                                     orlavo::google::Seconds(seconds(5000)));
    orlavo::google::recordInspectionResult(db, id, result);
}

// A page at each step of the way, and one of another site.
void seed(orlavo::store::Database& db)
{
    using orlavo::site_check::Readiness;
    using orlavo::indexnow::AnswerClass;
    check(db, at("blocked"), Readiness::NotReady, {"noindex in a robots meta tag"});
    check(db, at("fresh"), Readiness::Ready);
    check(db, at("sent"), Readiness::Ready);
    check(db, at("waiting"), Readiness::Ready);
    check(db, at("indexed"), Readiness::Ready);
    check(db, at("refused"), Readiness::Ready);
    check(db, at("unreachable"), Readiness::Unknown);
    send(db, 2000, AnswerClass::Received, 200, {at("sent"), at("waiting"), at("indexed"), at("unchecked")});
    send(db, 3000, AnswerClass::TooManyRequests, 429, {at("refused")});
    inspect(db, at("waiting"), orlavo::google::Verdict::Neutral, "Discovered - currently not indexed");
    inspect(db, at("indexed"), orlavo::google::Verdict::Pass, "Submitted and indexed");
    check(db, "https://elsewhere.example/", Readiness::Ready);
}

QStringList column(const QAbstractItemModel& model, int col)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, col).data().toString();
    return texts;
}

struct Pages
{
    QTemporaryDir folder;
    orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    orlavo::ui::PagesSection section{{.dialogs = dialogs,
                                      .opener = opener,
                                      .database = *store.database,
                                      .siteUrl = [] { return QString::fromStdString(Site); },
                                      .inspectionsLeft = [] { return QStringLiteral("2000 inspections left today"); }}};
    QTableView* view = section.findChild<QTableView*>(QStringLiteral("PagesView"));

    Pages()
    {
        seed(*store.database);
        section.refresh();
    }
    const QAbstractItemModel& shown() const { return *view->model(); }
    QString nextStepOf(const char* path) const
    {
        const int row = column(shown(), PagesModel::Address).indexOf(QString::fromStdString(at(path)));
        return row < 0 ? QString() : shown().index(row, PagesModel::Next).data().toString();
    }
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
        for (const auto& s : steps)
            QVERIFY2(p.nextStepOf(s.path) == QLatin1String(s.next), qPrintable(p.nextStepOf(s.path)));

        // The columns of one page, and the check's reasons in the tool tip.
        const int row = column(p.shown(), PagesModel::Address).indexOf(QString::fromStdString(at("waiting")));
        const auto cell = [&](int col, int role = Qt::DisplayRole) { return p.shown().index(row, col).data(role).toString(); };
        QCOMPARE(cell(PagesModel::Check), QStringLiteral("ready"));
        QCOMPARE(cell(PagesModel::Answer), QStringLiteral("200 received"));
        QCOMPARE(cell(PagesModel::Google), QStringLiteral("neutral"));
        QCOMPARE(cell(PagesModel::Coverage), QStringLiteral("Discovered - currently not indexed"));
        QVERIFY(!cell(PagesModel::Sent).isEmpty());
        QVERIFY(!cell(PagesModel::Inspected).isEmpty());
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
            {PageFilter::NotIndexed, {"sent", "unchecked", "waiting"}},
            {PageFilter::Indexed, {"indexed"}},
        };
        for (const auto& c : cases) {
            state->setCurrentIndex(state->findData(static_cast<int>(c.filter)));
            QStringList expected;
            for (const QString& path : c.paths)
                expected << QString::fromStdString(Site) + path;
            QCOMPARE(column(p.shown(), PagesModel::Address), expected);
        }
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

    // Every button acts on the selected pages, in the order shown.
    void buttonsActOnTheSelection()
    {
        Pages p;
        auto* announce = p.section.findChild<QPushButton*>(QStringLiteral("AnnouncePagesButton"));
        QVERIFY(!announce->isEnabled()); // nothing selected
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
        for (const auto& h : hands) {
            QSignalSpy spy(&p.section, h.signal);
            p.click(h.button);
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.front().front().toStringList(), both);
        }
        // Google's quota is said before an inspection starts.
        QCOMPARE(p.section.findChild<QPushButton*>(QStringLiteral("InspectPagesButton"))->toolTip(),
                 QStringLiteral("2000 inspections left today"));

        p.click("CopyPagesButton");
        QCOMPARE(QApplication::clipboard()->text(), both.join(QLatin1Char('\n')));
        p.click("OpenPagesButton");
        QCOMPARE(p.opener.opened, both);

        // The export holds what is shown: the filtered rows only.
        QTest::keyClicks(p.section.findChild<QLineEdit*>(QStringLiteral("PagesFilterEdit")), QStringLiteral("fresh"));
        const QString file = p.folder.filePath(QStringLiteral("pages.csv"));
        p.dialogs.fileAnswers << file;
        p.click("ExportPagesButton");
        const auto csv = orlavo::readFileIfExists(orlavo::ui::toPath(file), 1 << 20, "pages");
        QVERIFY(csv);
        QVERIFY(csv->starts_with("Address,Next step,Site check,"));
        QVERIFY(csv->find(at("fresh")) != std::string::npos);
        QVERIFY(csv->find(at("waiting")) == std::string::npos);
    }

    // In the workspace: an announcement lands in the IndexNow section's list;
    // the Overview links to the section that acts on each line.
    void workspaceHandsPagesOnAndOverviewLinks()
    {
        QTemporaryDir folder;
        orlavo::store::OpenedStore store = orlavo::store::openStore(orlavo::ui::toPath(folder.path()), 0);
        seed(*store.database);
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        StoppedTicks ticks;
        orlavo::ui::MainWindow window({.dialogs = dialogs,
                                       .opener = opener,
                                       .ticks = ticks,
                                       .database = store.database.get(),
                                       .tools = &orlavo::ui::inProcessToolsWindows(),
                                       .makeSecretStore = orlavo::net::makeMemoryStore,
                                       .googleSignInFileNote = QString()});
        window.findChild<QLineEdit*>(QStringLiteral("URL"))->setText(QString::fromStdString(Site));
        window.show();
        window.showWorkspace(QStringLiteral("overview"));
        auto* overview = window.findChild<orlavo::ui::OverviewSection*>();
        QVERIFY(overview->isVisible());
        const QString text = overview->plainText();
        QVERIFY2(text.contains(QStringLiteral("8 known: 5 ready, 2 not ready, 1 not checked.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No key yet: generate one.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Sign in to Google")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No run of the 32 engines yet")), qPrintable(text));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("SectionList"));
        emit window.findChild<QLabel*>(QStringLiteral("OverviewLines"))->linkActivated(QStringLiteral("section:indexnow"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("IndexNow"));

        window.showWorkspace(QStringLiteral("pages"));
        auto* pages = window.findChild<orlavo::ui::PagesSection*>();
        QVERIFY(pages->isVisible());
        auto* view = pages->findChild<QTableView*>(QStringLiteral("PagesView"));
        QCOMPARE(view->model()->rowCount(), 8);
        view->selectRow(1); // fresh, in address order
        QTest::mouseClick(pages->findChild<QPushButton*>(QStringLiteral("AnnouncePagesButton")), Qt::LeftButton);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("IndexNow"));
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("UrlList"))->toPlainText(),
                 QString::fromStdString(at("fresh")));
    }
};

QTEST_MAIN(TestWorkspacePages)
#include "test_workspace_pages.moc"
