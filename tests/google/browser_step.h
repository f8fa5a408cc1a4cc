#pragma once

#include <QTest>
#include <QUrl>

#include <future>
#include <string>

namespace orlavo::test {

// What the browser got from the program's listener.
struct BrowserVisit
{
    int authStatus = 0;      // the consent page's answer
    std::string redirect;    // where it sent the browser
    int listenerStatus = 0;  // 0: the listener could not be reached
    std::string listenerBody;
};

// Plays the user's browser on another thread: follows the consent page's
// address, then its redirect to the listener, as a browser does.
std::future<BrowserVisit> visitConsentPage(const QUrl& consentPage);

// One GET to the listener (or anything on 127.0.0.1) on another thread.
std::future<BrowserVisit> visitListener(int port, const std::string& target);

// The visit's outcome, the program's event loop running meanwhile (the
// listener answers from it).
inline BrowserVisit finished(std::future<BrowserVisit>& visit)
{
    if (!QTest::qWaitFor([&] { return visit.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000))
        qFatal("the browser step did not end");
    return visit.get();
}

} // namespace orlavo::test
