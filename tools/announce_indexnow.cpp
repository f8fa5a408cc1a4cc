/*
 * Sends ready pages to IndexNow through the same plan-and-send path as the indexnow send command.
 * A bad key or endpoint refuses at once with a line for the user. Otherwise the pages and their
 * sitemap dates are planned: held-back pages are only counted, and other left-out pages are
 * listed. The batches are then sent, or previewed on a dry run, and each request's result is
 * folded into the EngineReport by a callback.
 */
#include "tools/announce_indexnow.h"

#include "core/indexnow/display_text.h"
#include "core/indexnow/endpoints.h"
#include "core/indexnow/time_text.h"
#include "net/indexnow_service.h"
#include "tools/cli_output.h"
#include "tools/indexnow_step.h"

namespace orlavo::cli {

using namespace orlavo::indexnow;

std::string IndexNowAnnouncer::notSetUp(const AnnounceJob& job)
{
    // notSetUp checks only that a key exists; announce checks the key and endpoint more closely
    // before sending.
    return job.profile.indexNow.Key.empty() ? "no key in the project's [IndexNow] section" : std::string();
}

EngineReport IndexNowAnnouncer::announce(const AnnounceJob& job)
{
    EngineReport report;
    const ProjectSettings& settings = job.profile.indexNow;
    if (const std::string problem = indexNowKeyProblem(settings, job.projectFile); !problem.empty()) {
        report.needsUser.push_back("IndexNow: " + problem);
        report.status = ExitRefused;
        return report;
    }
    const std::string endpoint = chosenEndpoint({}, settings);
    if (const std::string problem = endpointProblem(endpoint); !problem.empty()) {
        report.needsUser.push_back("IndexNow: " + problem + ". Fix Endpoint in the [IndexNow] section of "
                                   + job.projectFile + ".");
        report.status = ExitRefused;
        return report;
    }
    net::IndexNowService service(job.database);
    net::UrlSource source;
    // The two lists are filled in step, so index i in both refers to the same page.
    source.urls.reserve(job.ready.size());
    source.lastModified.reserve(job.ready.size());
    for (const AnnouncePage& p : job.ready) {
        source.urls.push_back(p.address);
        source.lastModified.push_back(p.lastModified);
    }
    // The site check has just spoken: the pages handed here are ready.
    const net::SendChoice choice{settings.Key, settings.KeyLocation, false, true,
                                 "orlavo-cli indexnow send --insist sends it anyway", true, {}};
    QString ledgerProblem;
    Plan plan = service.plan(std::move(source), choice, &ledgerProblem);
    // A ledger problem is reported, but planning still goes on.
    if (!ledgerProblem.isEmpty())
        report.answers.push_back(ledgerProblem.toStdString());
    for (const LeftOut& l : plan.leftOut) {
        // Held-back pages are only counted; every other left-out page gets a line with its reason.
        if (l.heldBack)
            ++report.heldBack;
        else
            report.answers.push_back("left out: " + shownAddress(l.url) + ": " + l.reason);
    }
    // Nothing to send: the report keeps its zero counts and status 0.
    if (plan.batches.empty())
        return report;
    const auto mode = job.dryRun ? net::IndexNowService::Mode::Preview : net::IndexNowService::Mode::Send;
    const SendOutcome sent = sendAndWait(service, endpoint, std::move(plan), choice, mode, [&](const net::RequestResult& r) {
        // A ready result comes from the preview: it counts as would-be-sent and never as accepted.
        if (r.ready) {
            report.sent += r.urlCount;
            report.answers.push_back("would send " + counted(r.urlCount, "address", "addresses") + " of " + r.host
                                     + " to " + shownAddress(endpoint));
            return;
        }
        if (r.sent)
            report.sent += r.urlCount;
        // A page counts as accepted only when it was sent and the verdict is Received.
        if (r.sent && r.verdict.outcome == Outcome::Received)
            report.accepted += r.urlCount;
        std::string line = r.host + ": " + counted(r.urlCount, "address", "addresses") + ": "
            + (r.sent ? (r.status ? std::to_string(r.status) + " " : std::string("no answer: ")) : std::string("not sent: "))
            + r.verdict.meaning;
        if (r.verdict.retryAt)
            line += "; try again after " + formatUtc(*r.verdict.retryAt) + " (UTC)";
        report.answers.push_back(line);
        // A refused verdict is also something only the user can mend.
        if (r.verdict.outcome == Outcome::Refused)
            report.needsUser.push_back("IndexNow: " + line);
    });
    for (const QString& p : sent.problems)
        report.answers.push_back(p.toStdString());
    // Refused wins over try-later, and try-later wins over done.
    report.status = sent.refused ? ExitRefused : sent.later ? ExitTryLater : ExitDone;
    return report;
}

} // namespace orlavo::cli
