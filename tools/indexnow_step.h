#pragma once

// An IndexNow send as "orlavo-cli indexnow send" makes it, for every command
// that sends: the project's settings checked, the endpoint chosen, the plan
// sent (or previewed) and waited for.

#include "core/indexnow/project_settings.h"
#include "core/indexnow/requests.h"
#include "net/indexnow_service.h"

#include <QStringList>

#include <functional>
#include <string>

namespace orlavo::cli {

// The key and key location of project `file`, checked; empty, or what to mend.
std::string indexNowKeyProblem(const indexnow::ProjectSettings& settings, const std::string& file);

// The endpoint given, else the project's, else the first default.
std::string chosenEndpoint(const std::string& given, const indexnow::ProjectSettings& settings);

struct SendOutcome
{
    bool refused = false; // a request was refused (a key file that fails, a 4xx)
    bool later = false;   // a request must wait: asked to, 5xx, no answer
    QStringList problems; // beside the requests (the ledger)
};

// Sends the plan, or previews it, and waits for the end; each request's row
// goes to onRow as it comes.
SendOutcome sendAndWait(net::IndexNowService& service, const std::string& endpoint, indexnow::Plan plan,
                        const net::SendChoice& choice, net::IndexNowService::Mode mode,
                        const std::function<void(const net::RequestResult&)>& onRow);

} // namespace orlavo::cli
