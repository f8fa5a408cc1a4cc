/*
 * Plays the browser's part in OAuth tests on a background thread. visitConsentPage fetches the
 * consent page, keeps its status and Location header, and follows that redirect to the local
 * listener when it points at 127.0.0.1. visitListener asks the listener directly. Each returns a
 * future BrowserVisit whose fields keep their defaults when a request gets no answer.
 */
#include "tests/google/browser_step.h"

#include <httplib.h>

namespace orlavo::test {

namespace {

void getFromListener(BrowserVisit& visit, int port, const std::string& target)
{
    httplib::Client listener("127.0.0.1", port);
    // Waits at most 5 seconds to connect and 10 seconds to read, so a listener that never answers
    // cannot block the future forever.
    listener.set_connection_timeout(5);
    listener.set_read_timeout(10);
    if (auto answer = listener.Get(target)) {
        visit.listenerStatus = answer->status;
        visit.listenerBody = answer->body;
    }
}

} // namespace

std::future<BrowserVisit> visitConsentPage(const QUrl& consentPage)
{
    return std::async(std::launch::async, [consentPage] {
        BrowserVisit visit;
        httplib::Client auth(consentPage.host().toStdString(), consentPage.port());
        // Only the path and query are sent, since the host and port already went to the client.
        const auto answer = auth.Get(consentPage.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString());
        if (!answer)
            return visit;
        visit.authStatus = answer->status;
        visit.redirect = answer->get_header_value("Location");
        const QUrl back(QString::fromStdString(visit.redirect));
        // Only a redirect back to the loopback address is followed.
        if (back.host() == QLatin1String("127.0.0.1"))
            getFromListener(visit, back.port(), back.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString());
        return visit;
    });
}

std::future<BrowserVisit> visitListener(int port, const std::string& target)
{
    return std::async(std::launch::async, [port, target] {
        BrowserVisit visit;
        getFromListener(visit, port, target);
        return visit;
    });
}

} // namespace orlavo::test
