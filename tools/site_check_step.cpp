/*
 * Runs a site check over a list of addresses. Stored results that the caller's KeepCheck accepts
 * are reused, and the rest are fetched once each by a SiteChecker, driven by a local Qt event loop
 * until it finishes. Fresh verdicts go both into the result slots and into the CheckStore, which
 * is loaded from and saved back to the database; a database error only produces a complaint. The
 * result has one entry per given address, in the given order.
 */
#include "tools/site_check_step.h"

#include "core/files/file_error.h"
#include "tools/cli_pages.h"

#include <QEventLoop>

#include <map>

namespace orlavo::cli {

using namespace orlavo::site_check;

SiteCheckRun checkPagesAndWait(store::Database& database, const std::vector<std::string>& urls,
                               const KeepCheck& keep, std::int64_t now, const std::optional<net::SitePace>& pace)
{
    CheckStore store;
    try {
        // If loading fails, the default-constructed store stays in use.
        store = CheckStore::load(database, urls);
    } catch (const FileError& e) {
        complain(std::string(e.what()) + "; every page is checked afresh");
    }
    SiteCheckRun run;
    std::vector<CheckedPage>& results = run.pages;
    results.resize(urls.size());
    std::vector<std::string> toCheck;
    std::map<std::string, std::size_t> slot; // address -> index in results
    for (std::size_t i = 0; i < urls.size(); ++i) {
        results[i].address = urls[i];
        const StoredCheck* kept = store.find(urls[i]);
        // keep is asked only when a stored record exists. A kept result has an empty chain and
        // crawler list and is marked kept.
        if (kept && keep(i, store)) {
            results[i] = {urls[i], kept->readiness, kept->reasons, {}, {}, kept->checkedAt, true};
        } else if (slot.emplace(urls[i], i).second) {
            toCheck.push_back(urls[i]);
        }
    }

    if (!toCheck.empty()) {
        net::SiteChecker checker;
        if (pace)
            checker.setPace(*pace);
        QEventLoop loop;
        // A verdict for an address with no slot is dropped.
        QObject::connect(&checker, &net::SiteChecker::pageJudged, &loop, [&](const PageVerdict& v) {
            const auto it = slot.find(v.address);
            if (it == slot.end())
                return;
            results[it->second] = {v.address, v.readiness, v.reasons, v.chain, v.crawlerReadiness, now, false};
            store.put(v, now);
        });
        QObject::connect(&checker, &net::SiteChecker::siteChecked, &loop,
                         [&](const SiteSummary& s) { run.sites.push_back(s); });
        QObject::connect(&checker, &net::SiteChecker::finished, &loop, &QEventLoop::quit);
        checker.start(toCheck);
        // If the checker is no longer busy after start, finished may already have fired, and exec
        // would wait for a quit that never comes.
        if (checker.busy())
            loop.exec();
        try {
            store.save(database);
        } catch (const FileError& e) {
            complain(std::string(e.what()) + "; the results were not kept");
        }
    }
    // Addresses given twice share the first one's result.
    for (CheckedPage& r : results) {
        // An entry still unchecked and not kept is a repeated address. It takes the result of its
        // first occurrence, so results[2] above copies results[0].
        if (r.checkedAt == 0 && !r.kept) {
            const auto it = slot.find(r.address);
            if (it != slot.end())
                r = results[it->second];
        }
    }
    return run;
}

} // namespace orlavo::cli
