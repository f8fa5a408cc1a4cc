// Signing in against a loopback stand-in for Google's authorization server:
// the test plays the browser.

#include "core/google/oauth.h"
#include "net/google_session.h"
#include "net/google_sign_in.h"
#include "net/http_client.h"
#include "tests/e2e/raw_endpoint.h"
#include "tests/google/browser_step.h"
#include "tests/google/fake_secret_store.h"
#include "tests/google/google_stand_in.h"

#include <QSignalSpy>
#include <QTest>

using namespace orlavo;
using orlavo::test::GoogleStandIn;

namespace {

const google::OAuthClient Client{GoogleStandIn::ClientId, GoogleStandIn::ClientSecret};

// One sign-in flow with its consent page address caught.
struct Flow
{
    // The http client is borrowed and must outlive the Flow. The spy is attached in the
    // initializer list, before start() can run, so no finished emission is missed.
    explicit Flow(GoogleStandIn& standIn, net::HttpClient& http, const char* scope = google::FullScope)
        : flow(standIn.endpoints(), Client, QString::fromLatin1(scope), http)
        , finished(&flow, &net::SignInFlow::finished)
    {
        // openAddress carries the consent page a browser should open. Keeping it lets the tests
        // play the browser and read the page's state and redirect_uri parameters.
        QObject::connect(&flow, &net::SignInFlow::openAddress, [this](const QUrl& url) { consentPage = url; });
    }
    // Waits up to 15 seconds unless finished has already fired. A timeout aborts the whole run
    // through qFatal rather than failing one check.
    net::SignInResult result()
    {
        if (finished.isEmpty() && !finished.wait(15000))
            qFatal("the sign-in did not finish");
        // The outer first() is the first emission and the inner first() is its only argument.
        // value<>() can read it only because initTestCase registered the metatype.
        return finished.first().first().value<net::SignInResult>();
    }
    // Gives an empty string when no consent page was caught or its query has no state. Call
    // start() before building a listener address from it.
    std::string state() const { return google::queryValue(consentPage.query(QUrl::FullyEncoded).toStdString(), "state").value_or(""); }

    // Declared before the spy, because the spy's initializer takes &flow and members are built in
    // declaration order.
    net::SignInFlow flow;
    QSignalSpy finished;
    // The tests read this straight after start() returns, so they rely on openAddress having been
    // emitted by then.
    QUrl consentPage;
};

// Visits / on the port and reads listenerStatus 0 as no HTTP answer at all. That is how the tests
// check that the flow closed its listener.
bool portRefuses(int port)
{
    auto visit = test::visitListener(port, "/");
    return test::finished(visit).listenerStatus == 0;
}

} // namespace

class TestGoogleSignIn : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores signal arguments as QVariants. Without this registration it could not hold
    // a SignInResult.
    void initTestCase() { qRegisterMetaType<net::SignInResult>(); }

    // Only the token endpoint is replaced, by one that drops the connection. The consent redirect
    // still succeeds, so the failure comes from the code exchange.
    void theCodeGoesToTheTokenEndpointOnceWhenTheConnectionDrops()
    {
        GoogleStandIn standIn;
        test::RawEndpoint dropping(test::RawEndpoint::Behaviour::Drop);
        google::Endpoints endpoints = standIn.endpoints();
        endpoints.token = dropping.endpoint();
        net::HttpClient http;
        net::SignInFlow flow(endpoints, Client, QString::fromLatin1(google::FullScope), http);
        QSignalSpy finished(&flow, &net::SignInFlow::finished);
        std::future<test::BrowserVisit> visit;
        // The future is filled inside the handler, so test::finished(visit) below is valid only
        // because start() emits openAddress.
        QObject::connect(&flow, &net::SignInFlow::openAddress,
                         [&visit](const QUrl& page) { visit = test::visitConsentPage(page); });
        QVERIFY(flow.start());
        QVERIFY(finished.wait(15000));
        test::finished(visit);
        const auto r = finished.first().first().value<net::SignInResult>();
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QLatin1String("did not answer")), qPrintable(r.message));
        QTest::qWait(300); // a resend would arrive now
        // Exactly one request reached the dropping endpoint: a lost answer does not cause the same
        // code to be sent again.
        QCOMPARE(dropping.requests(), 1);
    }

    void grantsAndTheListenerClosesAfterOneAnswer()
    {
        GoogleStandIn standIn;
        net::HttpClient http;
        Flow f(standIn, http);
        QVERIFY(f.flow.start());
        const int port = f.flow.port();
        QVERIFY(port > 0);
        QVERIFY(f.consentPage.toString().startsWith(QString::fromStdString(standIn.origin() + "/auth?")));
        QCOMPARE(QString::fromStdString(google::queryValue(f.consentPage.query(QUrl::FullyEncoded).toStdString(),
                                                           "redirect_uri").value_or("")),
                 QStringLiteral("http://127.0.0.1:%1/").arg(port));

        auto visit = test::visitConsentPage(f.consentPage);
        const net::SignInResult r = f.result();
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.message.isEmpty());
        QVERIFY(!r.signIn.refreshToken.empty());
        QCOMPARE(r.signIn.scope, std::string(google::FullScope));
        QVERIFY(r.accessToken.startsWith(QLatin1String("ya29.")));
        const test::BrowserVisit v = test::finished(visit);
        QCOMPARE(v.authStatus, 302);
        QCOMPARE(v.listenerStatus, 200);
        QVERIFY(v.listenerBody.find("You may close this tab") != std::string::npos);
        // The token request carried the verifier the stand-in checked against the challenge.
        QVERIFY(standIn.tokenRefusals().empty());
        const auto tokenCalls = standIn.callsTo("/token");
        QCOMPARE(tokenCalls.size(), size_t(1));
        QCOMPARE(tokenCalls[0].contentType, std::string("application/x-www-form-urlencoded"));
        // Closed after the answer: a second request reaches nothing.
        QVERIFY(!f.flow.listening());
        QVERIFY(portRefuses(port));
    }

    void wrongStateIsIgnoredAndTheRightAnswerStillCounts()
    {
        GoogleStandIn standIn;
        standIn.setConsent(GoogleStandIn::Consent::WrongState);
        net::HttpClient http;
        Flow f(standIn, http);
        QVERIFY(f.flow.start());
        auto forged = test::visitConsentPage(f.consentPage);
        const test::BrowserVisit v = test::finished(forged);
        // The mismatched answer gets 400, but the flow neither finishes nor stops listening, and
        // no code is exchanged.
        QCOMPARE(v.listenerStatus, 400);
        QVERIFY(v.listenerBody.find("does not belong") != std::string::npos);
        QVERIFY(f.finished.isEmpty());
        QVERIFY(f.flow.listening());
        QVERIFY(standIn.callsTo("/token").empty());
        // Other paths (a browser's icon request) are not the answer either.
        auto icon = test::visitListener(f.flow.port(), "/favicon.ico");
        QCOMPARE(test::finished(icon).listenerStatus, 404);

        auto right = test::visitListener(f.flow.port(), "/?state=" + f.state() + "&code=" + standIn.lastCode());
        const net::SignInResult r = f.result();
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(test::finished(right).listenerStatus, 200);
    }

    void deniedConsentEndsTheSignIn()
    {
        GoogleStandIn standIn;
        standIn.setConsent(GoogleStandIn::Consent::Deny);
        net::HttpClient http;
        Flow f(standIn, http);
        QVERIFY(f.flow.start());
        const int port = f.flow.port();
        auto visit = test::visitConsentPage(f.consentPage);
        const net::SignInResult r = f.result();
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(QLatin1String("Access was not granted")));
        // The denial is answered with 400, the flow ends without a token call, and the port is
        // closed.
        QCOMPARE(test::finished(visit).listenerStatus, 400);
        QVERIFY(standIn.callsTo("/token").empty());
        QVERIFY(portRefuses(port));
    }

    void aReusedCodeIsRefused()
    {
        GoogleStandIn standIn;
        net::HttpClient http;
        std::string oldCode;
        {
            // Scoped so the first flow and its listener are gone before the second flow starts.
            Flow first(standIn, http);
            QVERIFY(first.flow.start());
            auto visit = test::visitConsentPage(first.consentPage);
            QVERIFY(first.result().ok);
            test::finished(visit);
            oldCode = standIn.lastCode();
        }
        Flow second(standIn, http);
        QVERIFY(second.flow.start());
        // The spent code arrives under the second flow's valid state. The listener therefore
        // passes it on, and the refusal comes from the token endpoint.
        auto replay = test::visitListener(second.flow.port(), "/?state=" + second.state() + "&code=" + oldCode);
        const net::SignInResult r = second.result();
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QLatin1String("sign in again")), qPrintable(r.message));
        QCOMPARE(standIn.tokenRefusals().back(), std::string("code already used"));
        test::finished(replay);
    }

    void theListenerGivesUpAfterItsTimeLimit()
    {
        GoogleStandIn standIn;
        net::HttpClient http;
        Flow f(standIn, http);
        // 300 ms with no browser visit: the flow ends on its own with a failure, and its port
        // closes as well.
        f.flow.setTimeLimit(300);
        QVERIFY(f.flow.start());
        const int port = f.flow.port();
        const net::SignInResult r = f.result();
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(QLatin1String("No answer came from the browser")));
        QVERIFY(portRefuses(port));
    }

    void withoutARefreshTokenNothingIsStored()
    {
        GoogleStandIn standIn;
        // The grant still succeeds, but with a note in its message instead of a refresh token.
        standIn.setSendRefreshToken(false);
        net::HttpClient http;
        Flow f(standIn, http);
        QVERIFY(f.flow.start());
        auto visit = test::visitConsentPage(f.consentPage);
        const net::SignInResult r = f.result();
        test::finished(visit);
        QVERIFY(r.ok);
        QVERIFY(r.signIn.refreshToken.empty());
        QVERIFY(r.message.contains(QLatin1String("no refresh token")));

        test::FakeSecretStore store;
        net::GoogleSession session(standIn.endpoints(), http, store);
        bool done = false;
        QString message;
        // QTRY_VERIFY below turns the event loop until this callback has run.
        session.adopt(r, [&](bool, const QString& m) { done = true; message = m; });
        QTRY_VERIFY(done);
        // Nothing reaches the store, because there is no refresh token to keep.
        QCOMPARE(store.writes, 0);
        QVERIFY(session.signedIn()); // for this session, with the access token only
        QVERIFY(message.contains(QLatin1String("not kept")));
    }
};

// No widgets are used, so a GUI-less test application is enough to run the event loop and network.
QTEST_GUILESS_MAIN(TestGoogleSignIn)
#include "test_google_sign_in.moc"
