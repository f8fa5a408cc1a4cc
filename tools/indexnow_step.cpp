/*
 * Shared steps of an IndexNow send on the command line. A key check turns problems into text that
 * names the project's [IndexNow] settings, and the endpoint is chosen with fallbacks. The send
 * blocks on a Qt event loop until the service reports that it finished.
 */
#include "tools/indexnow_step.h"

#include "core/indexnow/endpoints.h"
#include "core/indexnow/key.h"

#include <QEventLoop>

namespace orlavo::cli {

using namespace orlavo::indexnow;

// The key is checked before its location, and only the first problem found is returned.
std::string indexNowKeyProblem(const ProjectSettings& settings, const std::string& file)
{
    if (const std::string problem = keyProblem(settings.Key); !problem.empty())
        return problem + ". Set Key in the [IndexNow] section of " + file + ".";
    if (const std::string problem = keyLocationProblem(settings.KeyLocation); !problem.empty())
        return problem + ". Fix KeyLocation in the [IndexNow] section of " + file + ".";
    return {};
}

std::string chosenEndpoint(const std::string& given, const ProjectSettings& settings)
{
    return !given.empty() ? given : !settings.Endpoint.empty() ? settings.Endpoint : std::string(defaultEndpoints().front());
}

SendOutcome sendAndWait(net::IndexNowService& service, const std::string& endpoint, Plan plan,
                        const net::SendChoice& choice, net::IndexNowService::Mode mode,
                        const std::function<void(const net::RequestResult&)>& onRow)
{
    SendOutcome outcome;
    QEventLoop loop;
    // Both connections are made before send, so no row or finish signal emitted during the call is
    // missed. refused and later only ever go from false to true, and only for rows that are not
    // ready. Each row is also passed on to onRow.
    const QMetaObject::Connection rows = QObject::connect(
        &service, &net::IndexNowService::requestDone, &loop, [&](const net::RequestResult& r) {
            outcome.refused = outcome.refused || (!r.ready && r.verdict.outcome == Outcome::Refused);
            outcome.later = outcome.later || (!r.ready && r.verdict.outcome == Outcome::TryLater);
            onRow(r);
        });
    QObject::connect(&service, &net::IndexNowService::sendFinished, &loop, [&](const QStringList& p) {
        outcome.problems = p;
        loop.quit();
    });
    service.send(endpoint, std::move(plan), choice, mode);
    // The loop runs only while the service is busy, so a send that ended within the call returns
    // at once.
    if (service.busy())
        loop.exec();
    // Only the rows connection is dropped by hand; the finish connection goes with the loop, its
    // context object.
    QObject::disconnect(rows);
    return outcome;
}

} // namespace orlavo::cli
