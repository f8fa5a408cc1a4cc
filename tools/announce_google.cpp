/*
 * Announces ready pages to Google by inspecting them for the project's property. The inspections
 * object is built on first use and kept, so notSetUp and announce share one sign-in check and one
 * client. announce orders the pages with the never-inspected first, cuts them to what the day's
 * quota leaves, and turns the inspect outcome into an EngineReport. It also records the property
 * it used, and quotaSpentDays depends on that record, so quotaSpentDays returns 0 unless announce
 * got that far first.
 */
#include "tools/announce_google.h"

#include "core/announce/quota_days.h"
#include "core/google/api_error.h"
#include "core/indexnow/display_text.h"
#include "core/store/page_state.h"
#include "tools/cli_output.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace orlavo::cli {

GoogleInspections& GoogleAnnouncer::inspections(const AnnounceJob& job)
{
    // Built with the first job's database; later calls reuse it whatever job they get, so one
    // announcer works against one database.
    if (!m_inspections)
        m_inspections = std::make_unique<GoogleInspections>(m_context, job.database);
    return *m_inspections;
}

std::string GoogleAnnouncer::notSetUp(const AnnounceJob& job)
{
    // An empty string is the "set up" answer the caller checks for.
    return inspections(job).signedIn() ? std::string() : "not signed in (orlavo-cli google signin)";
}

namespace {

// Google's answers that only the user can mend: a sign-in that no longer
// works, an API switched off, no access to the property.
bool needsUser(google::ApiProblem problem)
{
    return problem == google::ApiProblem::Unauthorized || problem == google::ApiProblem::ApiNotEnabled
        || problem == google::ApiProblem::NoPermission;
}

} // namespace

EngineReport GoogleAnnouncer::announce(const AnnounceJob& job)
{
    EngineReport report;
    if (job.ready.empty())
        return report;
    GoogleInspections& google = inspections(job);
    // Passed to google.property below; when no property is found, this status goes into the
    // report.
    int status = ExitRefused;
    std::optional<std::string> property;
    if (job.dryRun) {
        // The project's own choice only: finding the property asks Google.
        if (!job.profile.google.Property.empty())
            property = job.profile.google.Property;
    } else {
        property = google.property(job.projectFile, status);
        if (!property) {
            report.needsUser.push_back("Google: no property for the project's site; see the lines above");
            report.status = status;
            return report;
        }
    }

    // Oldest-uninspected first: never inspected, then the longest ago.
    std::vector<std::string> order;
    order.reserve(job.ready.size());
    for (const AnnouncePage& p : job.ready)
        order.push_back(p.address);
    std::unordered_map<std::string, std::int64_t> inspectedAt;
    // If the page states cannot be read, the error becomes an answer line and every page then
    // counts as never inspected.
    try {
        for (const store::PageState& s : store::pageStates(job.database, job.profile.URL))
            if (s.inspectedAt)
                inspectedAt.emplace(s.address, *s.inspectedAt);
    } catch (const std::exception& e) {
        report.answers.push_back(e.what());
    }
    const auto when = [&](const std::string& a) {
        const auto it = inspectedAt.find(a);
        // Never-inspected pages get the smallest int64, so they sort first. The stable sort keeps
        // sitemap order among ties. Example: A never inspected, B at 100, C at 50 gives A, C, B.
        return it == inspectedAt.end() ? std::numeric_limits<std::int64_t>::min() : it->second;
    };
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) { return when(a) < when(b); });

    if (!property) {
        // A dry run without a property cannot learn the quota, so every ready page counts as
        // would-be-sent.
        report.sent = order.size();
        report.answers.push_back("would inspect up to " + indexnow::counted(order.size(), "address", "addresses")
                                 + " once the property is found (set Property in the [Google] section to know it now)");
        return report;
    }
    m_property = property;
    const std::size_t left = google.leftToday(*property);
    // Example: 10 pages with 4 left today gives skippedForQuota 6 and quotaSpent, and keeps the 4
    // that have waited longest.
    if (order.size() > left) {
        report.skippedForQuota = order.size() - left;
        report.quotaSpent = true;
        order.resize(left);
    }
    if (job.dryRun) {
        report.sent = order.size();
        report.answers.push_back("would inspect " + indexnow::counted(order.size(), "address", "addresses") + " of "
                                 + *property + "; " + std::to_string(left) + " inspections left today");
        return report;
    }
    // Only a real run gets here. An empty order means the quota cut every page.
    if (order.empty()) {
        report.answers.push_back("the day's inspections of " + *property + " are used up");
        report.status = ExitTryLater;
        return report;
    }
    const InspectOutcome outcome = google.inspect(*property, order, "en-US");
    // Sent counts pages inspected plus pages that failed; pages left uninspected after a stop are
    // not counted as sent.
    report.sent = static_cast<std::size_t>(outcome.inspected) + outcome.failed.size();
    report.accepted = static_cast<std::size_t>(outcome.inspected);
    for (const google::ApiVerdict& v : outcome.failed)
        report.answers.push_back(v.message);
    if (outcome.stop.problem != google::ApiProblem::None) {
        report.answers.push_back(outcome.stop.message + " (" + std::to_string(outcome.notInspected) + " not inspected)");
        if (needsUser(outcome.stop.problem))
            report.needsUser.push_back("Google: " + outcome.stop.message);
        // On a rate limit, the uninspected pages join the skipped count, and quotaSpent is set
        // from whether any inspections are left today.
        if (outcome.stop.problem == google::ApiProblem::RateLimited) {
            report.skippedForQuota += static_cast<std::size_t>(outcome.notInspected);
            report.quotaSpent = outcome.leftToday == 0;
        }
    }
    report.answers.push_back(std::to_string(outcome.inspected) + " inspected; " + std::to_string(outcome.leftToday)
                             + " inspections of " + *property + " left today");
    // Pages left for another day: running again later inspects them.
    report.status = report.skippedForQuota > 0 ? std::max(outcome.status, int(ExitTryLater)) : outcome.status;
    return report;
}

int GoogleAnnouncer::quotaSpentDays(const AnnounceJob& job)
{
    // No property was recorded, because announce has not run or stopped before finding one.
    if (!m_property)
        return 0;
    // The current time, floored to whole seconds.
    return announce::googleQuotaSpentDays(job.database, *m_property,
                                          std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

} // namespace orlavo::cli
