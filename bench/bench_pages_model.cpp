// The workspace's Pages with 50,000 pages in the database, each checked,
// sent, inspected and known to Bing, Yandex and Baidu: reading them into the
// model, the section shown, a text filter, a state filter and sorts, with the
// wall time of each (median of runs) and the process's memory. The database
// is made by a child process, so that its writing counts in neither figure.
// `bench_pages_model --seed-only FILE` makes only that database.
#include "bench/process_memory.h"
#include "core/store/database.h"
#include "core/store/page_rows.h"
#include "core/store/page_state.h"
#include "recording_opener.h"
#include "scripted_dialogs.h"
#include "ui/workspace/pages_model.h"
#include "ui/workspace/pages_section.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace orlavo;
using Clock = std::chrono::steady_clock;

constexpr int Pages = 50000;
constexpr int Runs = 5;
const std::string Site = "https://example.com/";

// Long addresses with numbers in them, as a shop's are.
std::string address(int i)
{
    return Site + "catalogue/section-" + std::to_string(i % 97) + "/products/item-" + std::to_string(i)
        + "/details-and-reviews.html";
}

// Writes every page and its history inside one db.write call. The modulo tests below give each
// kind of record its own share of the pages.
void seed(const std::filesystem::path& file)
{
    store::Database db(file);
    db.write([&] {
        store::PageRows pages(db.sql());
        // Each statement is prepared once and then reused for all 50,000 pages through run.
        SQLite::Statement check(db.sql(), "INSERT INTO site_checks (page_id, checked_at, readiness) VALUES (?, ?, ?)");
        SQLite::Statement reason(db.sql(), "INSERT INTO site_check_reasons (check_id, position, reason) VALUES (?, 0, ?)");
        SQLite::Statement send(db.sql(), "INSERT INTO indexnow_sends (sent_at, endpoint, host, url_count, status,"
                                         " answer_class, received) VALUES (?, 'https://api.indexnow.org/indexnow',"
                                         " 'example.com', 1, 200, 'received', 1)");
        // The send id is bound from the last inserted rowid, so carried must run straight after
        // send, just as reason runs straight after check.
        SQLite::Statement carried(db.sql(), "INSERT INTO indexnow_send_addresses (digest, send_id, page_id)"
                                            " SELECT digest, ?, id FROM pages WHERE id = ?");
        SQLite::Statement received(db.sql(), "INSERT OR REPLACE INTO indexnow_received (digest, received_at)"
                                             " SELECT digest, ? FROM pages WHERE id = ?");
        SQLite::Statement inspection(db.sql(), "INSERT INTO google_inspections (property, inspected_at, page_id, verdict,"
                                               " coverage, last_crawl) VALUES ('sc-domain:example.com', ?, ?, ?, ?, ?)");
        SQLite::Statement fact(db.sql(), "INSERT INTO engine_page_facts (page_id, engine, fact, value, observed_at)"
                                         " VALUES (?, ?, ?, ?, 0)");
        SQLite::Statement dated(db.sql(), "UPDATE pages SET sitemap_date = ? WHERE id = ?");
        // Resets the statement, binds the values to parameters 1, 2, 3 and so on, in argument
        // order, through the fold expression, then executes it.
        const auto run = [](SQLite::Statement& s, auto... values) {
            s.reset();
            int n = 0;
            (s.bind(++n, values), ...);
            s.exec();
        };
        for (int i = 0; i < Pages; ++i) {
            const std::int64_t page = *pages.idOf(address(i), 1000);
            // Each page gets its own time, one second after the previous page's.
            const std::int64_t t = 1'700'000'000 + i;
            // Every tenth page (i = 0, 10, 20, ...) is not ready and gets one reason; the rest are
            // ready.
            run(check, page, t, i % 10 == 0 ? "not ready" : "ready");
            if (i % 10 == 0)
                run(reason, db.sql().getLastInsertRowid(), "noindex in a robots meta tag");
            // Two pages in three (those with i not a multiple of 3) are sent and received at t +
            // 100.
            if (i % 3 != 0) {
                run(send, t + 100);
                run(carried, db.sql().getLastInsertRowid(), page);
                run(received, t + 100, page);
            }
            // Every fifth page is inspected. Odd i (5, 15, ...) gets "pass" and even i (0, 10,
            // ...) gets "neutral".
            if (i % 5 == 0)
                run(inspection, t + 200, page, i % 2 ? "pass" : "neutral", "Submitted and indexed", "2026-12-15T07:30:00Z");
            // Every fourth page gets a sitemap date of t + 500, which is later than its check and
            // its send. The other pages get t.
            run(dated, t + (i % 4 == 0 ? 500 : 0), page);
            // Bing facts go on half the pages, Yandex facts on one page in seven (DONE for odd i,
            // FAILED for even i), and Baidu facts on one page in eleven.
            if (i % 2 == 0)
                run(fact, page, "bing", "last_crawled", "2026-12-16T08:00:00Z");
            if (i % 7 == 0)
                run(fact, page, "yandex", "recrawl_state", i % 2 ? "DONE" : "FAILED");
            if (i % 11 == 0)
                run(fact, page, "baidu", "answer", "accepted");
        }
    });
}

// Median wall time of `work` over Runs runs, in milliseconds.
double median(const std::function<void()>& work)
{
    // Runs the work Runs times. For five runs, the sorted times give ms[2], the middle one.
    std::vector<double> ms;
    for (int r = 0; r < Runs; ++r) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // "--seed-only FILE": only the database, for looking at the workspace with it.
    if (argc == 3 && std::string(argv[1]) == "--seed-only") {
        seed(argv[2]);
        return 0;
    }
    // The process id in the name keeps two concurrent runs from sharing a database file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bench-pages-" + std::to_string(::getpid()) + ".db");
    // The child seeds the database and leaves with _Exit, which runs no destructors or atexit
    // handlers. The parent's time and memory figures therefore hold none of the writing.
    if (const pid_t child = ::fork(); child == 0) {
        seed(file);
        std::_Exit(0);
    } else {
        int status = 0;
        ::waitpid(child, &status, 0);
        // The run fails if the child ended by a signal or exited with anything but 0.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "seeding the database failed\n");
            return 1;
        }
    }
    // The application is created only after the fork. The resident size taken here is the baseline
    // for the memory figures.
    QApplication app(argc, argv);
    const long baseKiB = bench::statusKiB("VmRSS");
    std::printf("%d pages, median of %d runs\n", Pages, Runs);
    {
        store::Database db(file);
        std::vector<store::PageState> states;
        // Each run replaces states, and the last run's copy feeds the model.
        std::printf("read (pageStates)        %7.1f ms\n", median([&] { states = store::pageStates(db, Site); }));
        ui::PagesModel model;
        ui::PagesFilter shown;
        shown.setSourceModel(&model);
        shown.setSortRole(ui::PagesModel::SortRole);
        std::printf("into the model           %7.1f ms\n", median([&] { model.setPages(states); }));
        std::printf("sort by address          %7.1f ms\n", median([&] {
                        // sort(-1) first returns the proxy to source order, so each timed run does
                        // a full sort rather than repeating the sort already in place.
                        shown.sort(-1);
                        shown.sort(ui::PagesModel::Address, Qt::AscendingOrder);
                    }));
        std::printf("sort by IndexNow sent    %7.1f ms\n", median([&] {
                        shown.sort(-1);
                        shown.sort(ui::PagesModel::Sent, Qt::DescendingOrder);
                    }));
        std::printf("sort by next step        %7.1f ms\n", median([&] {
                        shown.sort(-1);
                        shown.sort(ui::PagesModel::Next, Qt::AscendingOrder);
                    }));
        // The filters are timed with the rows sorted by address.
        shown.sort(ui::PagesModel::Address, Qt::AscendingOrder);
        // Each filter's rows are counted after it is timed.
        const auto filtered = [&](const char* what, const std::function<void()>& work) {
            const double ms = median(work);
            std::printf("%-24s %7.1f ms (%d rows)\n", what, ms, shown.rowCount());
        };
        // The text is cleared before it is set, so each run filters from all rows. The row count
        // printed is the one after the last run.
        filtered("text filter \"item-4\"", [&] {
            shown.setText(QString());
            shown.setText(QStringLiteral("item-4"));
        });
        // Every filter is cleared again before the next one is timed, so each starts from all
        // rows.
        shown.setText(QString());
        filtered("state filter (changed)", [&] {
            shown.setState(ui::PageFilter::All);
            shown.setState(ui::PageFilter::Changed);
        });
        filtered("state filter (Bing)", [&] {
            shown.setState(ui::PageFilter::All);
            shown.setState(ui::PageFilter::NotCrawledByBing);
        });
        shown.setState(ui::PageFilter::All);

        // The section as the workspace shows it: read, model, sorted table.
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        // The section reads the same database and site, so it shows the same 50,000 pages the
        // model was timed on.
        ui::PagesSection section({.dialogs = dialogs,
                                  .opener = opener,
                                  .database = db,
                                  .siteUrl = [] { return QString::fromStdString(Site); },
                                  .inspectionsLeft = {}});
        section.resize(960, 640);
        // Showing, processing and hiding are repeated for the median. The section is then shown
        // once more for the memory figure.
        const long beforeSectionKiB = bench::statusKiB("VmRSS");
        std::printf("section shown (refresh)  %7.1f ms\n", median([&] {
                        section.show();
                        QApplication::processEvents();
                        section.hide();
                    }));
        section.show();
        QApplication::processEvents();
        const long afterKiB = bench::statusKiB("VmRSS");
        // The resident and peak figures come in KiB, and dividing by 1024 gives MiB.
        std::printf("memory: the section shown holds %.1f MiB; the process %.1f MiB resident (%.1f MiB above its"
                    " start, with the bench's own copies of the pages), peak %.1f MiB\n",
                    (afterKiB - beforeSectionKiB) / 1024.0, afterKiB / 1024.0, (afterKiB - baseKiB) / 1024.0,
                    bench::statusKiB("VmHWM") / 1024.0);
    }
    // This runs after the block above has closed the database. It removes the database file
    // together with SQLite's -wal and -shm side files.
    for (const char* tail : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + tail);
    return 0;
}
