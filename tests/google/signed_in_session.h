#pragma once

#include "net/google_session.h"
#include "net/google_sign_in.h"
#include "net/http_client.h"
#include "tests/google/browser_step.h"
#include "tests/google/fake_secret_store.h"
#include "tests/google/google_stand_in.h"

#include <QSignalSpy>
#include <QTest>

namespace orlavo::test {

// A session signed in against the stand-in through the whole flow.
struct SignedInSession
{
    explicit SignedInSession(GoogleStandIn& standIn, const char* scope = google::FullScope)
        : session(standIn.endpoints(), http, store)
    {
        net::SignInFlow flow(standIn.endpoints(), {GoogleStandIn::ClientId, GoogleStandIn::ClientSecret},
                             QString::fromLatin1(scope), http);
        std::future<BrowserVisit> visit;
        // The browser thread starts from the openAddress signal; visit lives on the constructor's
        // stack, which outlasts the wait below.
        QObject::connect(&flow, &net::SignInFlow::openAddress,
                         [&visit](const QUrl& page) { visit = visitConsentPage(page); });
        std::optional<net::SignInResult> result;
        QObject::connect(&flow, &net::SignInFlow::finished, [&result](const net::SignInResult& r) { result = r; });
        if (!flow.start())
            qFatal("no listener");
        // qWaitFor spins the event loop, which the listener needs in order to answer the browser.
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 15000) || !result->ok)
            qFatal("the sign-in failed");
        // Waits for the browser thread too, so it has ended before the flow and its listener are
        // destroyed at the end of the constructor.
        test::finished(visit);
        bool adopted = false;
        // The adopt outcome is ignored; only that the callback ran is awaited.
        session.adopt(*result, [&adopted](bool, const QString&) { adopted = true; });
        if (!QTest::qWaitFor([&] { return adopted; }, 5000))
            qFatal("the sign-in was not adopted");
    }

    // Declared before session so that both exist when session is built with them in the
    // initializer list.
    net::HttpClient http;
    FakeSecretStore store;
    net::GoogleSession session;
};

} // namespace orlavo::test
