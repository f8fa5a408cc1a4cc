// The session and the Search Console calls against a loopback stand-in.

#include "core/google/quota_ledger.h"
#include "core/store/database.h"
#include "net/google_api.h"
#include "tests/e2e/raw_endpoint.h"
#include "tests/google/signed_in_session.h"

#include <QTemporaryDir>

#include <map>

using namespace orlavo;
using orlavo::test::GoogleStandIn;

namespace {

// The only property these tests use. The site list is expected to hold just this entry, and its
// colon shows up percent-encoded in request paths.
constexpr const char* Property = "sc-domain:example.com";
// A 403 whose details carry a SERVICE_DISABLED reason. The table below expects ApiNotEnabled for
// it, even though its code and status match the NoPermission body.
constexpr const char* ApiOff =
    R"({"error":{"code":403,"status":"PERMISSION_DENIED","details":[{"reason":"SERVICE_DISABLED"}]}})";
// Same 403 and PERMISSION_DENIED status as ApiOff, but with no details reason, only a message. The
// two error kinds are told apart by the body alone.
constexpr const char* NoPermission =
    R"({"error":{"code":403,"message":"User does not have sufficient permission for site","status":"PERMISSION_DENIED"}})";

// Holds what the listSites callback delivered. done turns true only when the callback has run, so
// a default-built verdict is never taken for an answer.
struct Listed
{
    bool done = false;
    google::ApiVerdict verdict;
    std::vector<google::Property> sites;
};

// The callback writes into a local by reference, so this function must not return before it has
// run. It either sees done or aborts through qFatal after 15 seconds.
Listed listSites(net::SearchConsole& api)
{
    Listed out;
    api.listSites([&out](const google::ApiVerdict& v, const std::vector<google::Property>& sites) {
        out = {true, v, sites};
    });
    // qWaitFor keeps processing events while it polls, which is what lets the replies be delivered
    // on this same thread.
    if (!QTest::qWaitFor([&] { return out.done; }, 15000))
        qFatal("no answer");
    return out;
}

// The renewals and API calls the stand-in saw since this was made.
struct CallsSince
{
    // Takes the current counts of token and webmasters calls, so the two methods return only what
    // came later. Example: 3 token calls now and 4 later gives renewals() of 1.
    explicit CallsSince(const GoogleStandIn& s)
        : standIn(s)
        , tokens(s.callsTo("/token").size())
        , sites(s.callsTo("/webmasters").size())
    {
    }
    // The subtraction expects the call log of the GoogleStandIn only to grow.
    size_t renewals() const { return standIn.callsTo("/token").size() - tokens; }
    size_t apiCalls() const { return standIn.callsTo("/webmasters").size() - sites; }

    // Held by reference, so a CallsSince must not outlive the GoogleStandIn it was made from.
    const GoogleStandIn& standIn;
    size_t tokens;
    size_t sites;
};

// Same wait as listSites. The optional stands for done, because a verdict has no unset state of
// its own.
google::ApiVerdict submit(net::SearchConsole& api, const QString& property, const QString& sitemap)
{
    std::optional<google::ApiVerdict> out;
    api.submitSitemap(property, sitemap, [&out](const google::ApiVerdict& v) { out = v; });
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 15000))
        qFatal("no answer");
    return *out;
}

} // namespace

// Each test builds its own GoogleStandIn and signed-in session. Only the temporary directory and
// the per-function ledger databases live on the test object.
class TestGoogleApiCalls : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function. Without a valid directory every ledger() path would be
    // unusable.
    void init() { QVERIFY(m_dir.isValid()); }

    // The first call uses the token from sign-in. After expireAccessTokens the old token is
    // refused, and exactly one refresh_token renewal must happen before the call succeeds.
    void sitesWithTheBearerTokenRenewedOnceAfter401()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        Listed l = listSites(api);
        QCOMPARE(l.verdict.problem, google::ApiProblem::None);
        QCOMPARE(l.sites.size(), size_t(1));
        QCOMPARE(l.sites[0].siteUrl, std::string(Property));
        // The stored sign-in holds the refresh token, never the access token.
        const auto stored = google::parseStoredSignIn(s.store.secret.toStdString());
        QVERIFY(stored && !stored->refreshToken.empty());
        QVERIFY(!s.store.secret.contains(QLatin1String("ya29.")));

        standIn.expireAccessTokens();
        // The count is taken after the first call, so the expected +1 excludes token requests made
        // during sign-in.
        const size_t tokenCalls = standIn.callsTo("/token").size();
        l = listSites(api);
        QCOMPARE(l.verdict.problem, google::ApiProblem::None);
        QCOMPARE(standIn.callsTo("/token").size(), tokenCalls + 1);
        // The latest token request must be a refresh grant.
        QVERIFY(standIn.callsTo("/token").back().body.find("grant_type=refresh_token") != std::string::npos);
    }

    void aTokenOlderThanAnHourIsRenewedOnceAndTheCallGoesThrough()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        // The clock lambda captures now by reference. Moving now moves the session's time, and the
        // session must not call the clock after this test returns.
        google::Seconds now = s.session.now();
        s.session.setClock([&now] { return now; });
        QCOMPARE(listSites(api).verdict.problem, google::ApiProblem::None);

        // The window stayed open for an hour and a minute.
        now += std::chrono::minutes(61);
        // The GoogleStandIn also refuses the old token now. An apiCalls() of 1 therefore proves
        // the renewal happened before anything was sent.
        standIn.expireAccessTokens();
        const CallsSince late(standIn);
        const Listed l = listSites(api);
        QVERIFY2(l.verdict.problem == google::ApiProblem::None, l.verdict.message.c_str());
        QCOMPARE(l.sites.size(), size_t(1));
        QCOMPARE(late.renewals(), size_t(1));
        // Renewed by the session's clock before the call: none went out with the dead token.
        QCOMPARE(late.apiCalls(), size_t(1));

        // Google refuses a token the clock still takes (revoked, or a clock gone wrong):
        // renewed once after the 401, the call sent once more, and the user sees success.
        standIn.expireAccessTokens();
        // The clock still counts the fresh token as valid, so it is sent and refused. That gives
        // one renewal, one resend, and two API calls in total.
        const CallsSince refused(standIn);
        const Listed again = listSites(api);
        QVERIFY2(again.verdict.problem == google::ApiProblem::None, again.verdict.message.c_str());
        QCOMPARE(refused.renewals(), size_t(1));
        QCOMPARE(refused.apiCalls(), size_t(2));
    }

    // A renewal is tried only once. If the resent call is also refused, the result is Unauthorized
    // rather than a loop of renewals.
    void a401AfterARenewalAsksToSignInAgainAndRenewsNoMore()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        // Queued refusals cover the API calls in both halves of this test.
        for (int i = 0; i < 4; ++i)
            standIn.queueAnswer({401, R"({"error":{"code":401,"status":"UNAUTHENTICATED"}})", {}});
        const CallsSince valid(standIn);
        const Listed l = listSites(api);
        QCOMPARE(l.verdict.problem, google::ApiProblem::Unauthorized);
        QVERIFY2(QString::fromStdString(l.verdict.message).contains(QLatin1String("sign in again")),
                 l.verdict.message.c_str());
        // One renewal between the two refused calls, and none after the second refusal.
        QCOMPARE(valid.renewals(), size_t(1));
        QCOMPARE(valid.apiCalls(), size_t(2));

        // The same when the token had run out by the clock and the fresh one is refused too.
        google::Seconds now = s.session.now() + std::chrono::hours(2);
        s.session.setClock([&now] { return now; });
        const CallsSince runOut(standIn);
        const Listed late = listSites(api);
        QCOMPARE(late.verdict.problem, google::ApiProblem::Unauthorized);
        QCOMPARE(runOut.renewals(), size_t(1));
        QCOMPARE(runOut.apiCalls(), size_t(1));
    }

    void anAnswerThatComesAfterASignOutSpeaksForNoSignIn()
    {
        // In flight at the sign-out: the renewal of a run-out access token, or the call itself.
        for (const bool renewing : {true, false}) {
            GoogleStandIn standIn;
            test::SignedInSession s(standIn);
            net::SearchConsole api(s.session, ledger());
            // Two hours ahead, the first request out is a token renewal rather than the sites
            // call.
            if (renewing) {
                const google::Seconds late = s.session.now() + std::chrono::hours(2);
                // late ends with this block, so the clock lambda captures it by value.
                s.session.setClock([late] { return late; });
            }
            const CallsSince before(standIn);
            // Keeps the request pending so that the sign-out happens while it is in flight.
            standIn.holdAnswers(true);
            Listed out;
            api.listSites([&out](const google::ApiVerdict& v, const std::vector<google::Property>& sites) {
                out = {true, v, sites};
            });
            // Waits until the held request has reached the GoogleStandIn, so the sign-out is known
            // to follow it.
            QTRY_COMPARE(renewing ? before.renewals() : before.apiCalls(), size_t(1));
            bool signedOut = false;
            s.session.signOut([&signedOut](bool, const QString&) { signedOut = true; });
            QTRY_VERIFY(signedOut);
            // The answer is released only after the sign-out has completed. It must yield
            // Unauthorized with a "Signed out" message and no sites.
            standIn.holdAnswers(false);
            QTRY_VERIFY(out.done);
            QCOMPARE(out.verdict.problem, google::ApiProblem::Unauthorized);
            QVERIFY2(QString::fromStdString(out.verdict.message).startsWith(QLatin1String("Signed out")),
                     out.verdict.message.c_str());
            QVERIFY(out.sites.empty());
            // The renewed access token was not taken up: signed out stays signed out.
            QVERIFY(!s.session.signedIn());
            // In the renewing case the renewed token is dropped, so no API call follows. Otherwise
            // only the one call already sent is counted.
            QCOMPARE(before.apiCalls(), size_t(renewing ? 0 : 1));
        }
    }

    void aRevokedSignInAsksToSignInAgain()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        bool out = false;
        // A normal sign-out must report success, leave one revocation at the GoogleStandIn, and
        // clear the stored secret.
        s.session.signOut([&out](bool ok, const QString& m) {
            QVERIFY2(ok, qPrintable(m));
            out = true;
        });
        QTRY_VERIFY(out);
        QCOMPARE(standIn.revoked().size(), size_t(1));
        QVERIFY(s.store.secret.isEmpty());
        QVERIFY(!s.session.signedIn());

        // Signed in again, then revoked behind the program's back: refresh once, then say so.
        test::SignedInSession again(standIn);
        net::SearchConsole api2(again.session, ledger());
        const auto stored = google::parseStoredSignIn(again.store.secret.toStdString());
        QVERIFY(stored.has_value());
        // A separate HttpClient revokes the stored refresh token directly, so the session is not
        // told about it.
        net::HttpClient http;
        bool revoked = false;
        http.send("POST", QUrl(QString::fromStdString(standIn.origin() + "/revoke")),
                  {{"Content-Type", "application/x-www-form-urlencoded"}},
                  QByteArray::fromStdString(google::revokeRequestBody(stored->refreshToken)), 1024,
                  [&revoked](const net::HttpResult&) { revoked = true; });
        QTRY_VERIFY(revoked);
        // Forces a refresh with the revoked refresh token. The expected outcome is Unauthorized
        // with a request to sign in again.
        standIn.expireAccessTokens();
        const Listed l = listSites(api2);
        QCOMPARE(l.verdict.problem, google::ApiProblem::Unauthorized);
        QVERIFY2(QString::fromStdString(l.verdict.message).contains(QLatin1String("sign in again")),
                 l.verdict.message.c_str());
    }

    // Enum values go into the table as int, so ApiProblem needs no metatype registration for a
    // QTest column.
    void errorAnswersInWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("words");
        QTest::newRow("403 API off") << 403 << QString::fromLatin1(ApiOff)
            << QString() << int(google::ApiProblem::ApiNotEnabled) << QStringLiteral("is not enabled");
        QTest::newRow("403 no permission") << 403 << QString::fromLatin1(NoPermission)
            << QString() << int(google::ApiProblem::NoPermission) << QStringLiteral("no permission on the property");
        // With a Retry-After of 120 seconds, retryAt is expected at session now plus 120. Example:
        // now at 1000 s gives 1120 s.
        QTest::newRow("429") << 429 << QStringLiteral("{}") << QStringLiteral("120") << int(google::ApiProblem::RateLimited) << QStringLiteral("try again after");
        // A 503 with an empty body must still be put in words, using the status alone.
        QTest::newRow("503") << 503 << QString() << QString() << int(google::ApiProblem::ServerError)
                             << QStringLiteral("HTTP 503");
    }
    void errorAnswersInWords()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, retryAfter);
        QFETCH(int, problem);
        QFETCH(QString, words);
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        GoogleStandIn::Answer a{status, body.toStdString(), {}};
        // An empty retryAfter means no header is sent, rather than an empty header.
        if (!retryAfter.isEmpty())
            a.headers.push_back({"Retry-After", retryAfter.toStdString()});
        standIn.queueAnswer(a);
        const Listed l = listSites(api);
        QCOMPARE(int(l.verdict.problem), problem);
        QVERIFY2(QString::fromStdString(l.verdict.message).contains(words), l.verdict.message.c_str());
        if (status == 429)
            QCOMPARE(l.verdict.retryAt, s.session.now() + std::chrono::seconds(120));
    }

    // The 302 points to a second GoogleStandIn. The verdict must be Redirected, and that second
    // server must have seen no request at all, so the bearer token never reached it.
    void aRedirectElsewhereNeverCarriesTheToken()
    {
        GoogleStandIn standIn;
        GoogleStandIn elsewhere;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        standIn.queueAnswer({302, "", {{"Location", elsewhere.origin() + "/webmasters/v3/sites"}}});
        const Listed l = listSites(api);
        QCOMPARE(l.verdict.problem, google::ApiProblem::Redirected);
        QVERIFY(elsewhere.calls().empty());
    }

    void sitemapsListedAndSubmittedWithEncodedPaths()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        std::optional<std::vector<google::SitemapState>> listed;
        api.listSitemaps(QString::fromLatin1(Property),
                         [&listed](const google::ApiVerdict&, const std::vector<google::SitemapState>& v) { listed = v; });
        QTRY_VERIFY(listed.has_value());
        QCOMPARE(listed->size(), size_t(1));
        QCOMPARE(listed->at(0).contents.at(0).indexed, 9LL);
        // The property's colon is encoded as %3A, keeping the property one path segment.
        QCOMPARE(standIn.callsTo("/webmasters").back().target,
                 std::string("/webmasters/v3/sites/sc-domain%3Aexample.com/sitemaps"));

        // The whole sitemap address is encoded, ':' as %3A and '/' as %2F, so it too stays one
        // segment after the property.
        const google::ApiVerdict v = submit(api, QString::fromLatin1(Property), QStringLiteral("https://www.example.com/sitemap.xml"));
        QVERIFY2(v.problem == google::ApiProblem::None, v.message.c_str());
        const auto put = standIn.callsTo("/webmasters").back();
        QCOMPARE(put.method, std::string("PUT"));
        QCOMPARE(put.target, std::string("/webmasters/v3/sites/sc-domain%3Aexample.com/sitemaps/"
                                         "https%3A%2F%2Fwww.example.com%2Fsitemap.xml"));
        QVERIFY(put.body.empty());

        // A sitemap of another site is refused before anything is sent.
        const size_t calls = standIn.calls().size();
        // The sitemap's host is not covered by the property. It is refused as BadRequest, and the
        // total call count stays unchanged.
        QCOMPARE(submit(api, QString::fromLatin1(Property), QStringLiteral("https://other.test/sitemap.xml")).problem,
                 google::ApiProblem::BadRequest);
        QCOMPARE(standIn.calls().size(), calls);
    }

    void readOnlySignInDoesNotSubmit()
    {
        GoogleStandIn standIn;
        // Signed in with ReadOnlyScope. A submit must be refused with a message about reading
        // only, and no webmasters request may go out.
        test::SignedInSession s(standIn, google::ReadOnlyScope);
        net::SearchConsole api(s.session, ledger());
        const google::ApiVerdict v = submit(api, QString::fromLatin1(Property), QStringLiteral("https://example.com/s.xml"));
        QVERIFY(QString::fromStdString(v.message).contains(QLatin1String("reading only")));
        QVERIFY(standIn.callsTo("/webmasters").empty());
    }

    void inspectionsArePacedCountedAndStopAtTheQuota()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        // A small pacing value keeps the gap between inspections short in the test.
        api.setPacing(10);
        QSignalSpy inspected(&api, &net::SearchConsole::inspected);
        QSignalSpy finished(&api, &net::SearchConsole::inspectionsFinished);
        // Three addresses, one on a foreign host. All three are reported through inspected, but
        // only two are posted.
        api.inspect(QString::fromLatin1(Property),
                    {QStringLiteral("https://example.com/a"), QStringLiteral("https://other.test/b"),
                     QStringLiteral("https://www.example.com/c")},
                    QStringLiteral("en-US"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(inspected.size(), 3);
        const auto posts = standIn.callsTo("/inspect");
        QCOMPARE(posts.size(), size_t(2)); // the other site's address is refused unsent
        // The exact serialized body, with inspectionUrl, siteUrl and languageCode in that order.
        const std::string body = "{\"inspectionUrl\":\"https://example.com/a\",\"siteUrl\":"
                                 "\"sc-domain:example.com\",\"languageCode\":\"en-US\"}";
        QCOMPARE(posts[0].body, body);
        QCOMPARE(posts[0].contentType, std::string("application/json; charset=utf-8"));
        // The third argument of inspected carries an optional Inspection.
        const auto first = inspected[0][2].value<std::optional<google::Inspection>>();
        QVERIFY(first && first->verdict == google::Verdict::Pass);
        // Two sent inspections against a daily 2,000 leave 1998.
        QCOMPARE(api.inspectionsLeft(QString::fromLatin1(Property)), size_t(1998));

        // A ledger already at today's 2,000: nothing more is sent, and the run says when to go on.
        {
            // ledger() returns the same database the api was given. 1998 recorded entries plus the
            // 2 real ones reach exactly 2,000.
            store::Database& db = ledger();
            for (int i = 0; i < 1998; ++i)
                google::recordInspection(db, Property, "https://example.com/c", s.session.now());
        }
        api.inspect(QString::fromLatin1(Property), {QStringLiteral("https://example.com/d")}, QStringLiteral("en"));
        QTRY_COMPARE(finished.size(), 2);
        const auto stop = finished[1][0].value<google::ApiVerdict>();
        QCOMPARE(stop.outcome, google::ApiOutcome::TryLater);
        QVERIFY(QString::fromStdString(stop.message).contains(QLatin1String("used up")));
        QCOMPARE(finished[1][1].toInt(), 1);
        QCOMPARE(standIn.callsTo("/inspect").size(), size_t(2));
    }

    void aStopAnswerEndsTheRun()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        api.setPacing(10);
        standIn.queueAnswer({429, "{}", {{"Retry-After", "30"}}});
        QSignalSpy finished(&api, &net::SearchConsole::inspectionsFinished);
        api.inspect(QString::fromLatin1(Property),
                    {QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/b")},
                    QStringLiteral("en"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<google::ApiVerdict>().problem, google::ApiProblem::RateLimited);
        QCOMPARE(finished[0][1].toInt(), 1);
        QCOMPARE(standIn.callsTo("/inspect").size(), size_t(1));
    }

    // stopInspecting must emit inspectionsFinished before it returns, which is why it is checked
    // with no QTRY wait.
    void aStopWhileAnInspectionIsOnItsWayEndsTheRunOnce()
    {
        GoogleStandIn standIn;
        test::SignedInSession s(standIn);
        net::SearchConsole api(s.session, ledger());
        api.setPacing(10);
        QSignalSpy finished(&api, &net::SearchConsole::inspectionsFinished);
        QSignalSpy inspected(&api, &net::SearchConsole::inspected);
        standIn.holdAnswers(true);
        api.inspect(QString::fromLatin1(Property),
                    {QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/b")},
                    QStringLiteral("en"));
        QTRY_COMPARE(standIn.callsTo("/inspect").size(), size_t(1));
        api.stopInspecting();
        QCOMPARE(finished.size(), 1);
        QVERIFY(QString::fromStdString(finished[0][0].value<google::ApiVerdict>().message).startsWith(QLatin1String("Stopped")));
        QCOMPARE(finished[0][1].toInt(), 1);
        // The answer on its way is still shown; the run stays stopped.
        standIn.holdAnswers(false);
        QTRY_COMPARE(inspected.size(), 1);
        // Gives a wrongly resumed run time to send a second post before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(standIn.callsTo("/inspect").size(), size_t(1));
        QVERIFY(!api.inspecting());

        // Started again before the stopped run's answer came: the new run goes on once it has.
        standIn.holdAnswers(true);
        // Run for c, held and stopped, then a run for d before c's answer arrives. Expected totals
        // are three finishes (two stops and one normal end), three inspected results (a, c, d),
        // and three posts.
        api.inspect(QString::fromLatin1(Property), {QStringLiteral("https://example.com/c")}, QStringLiteral("en"));
        QTRY_COMPARE(standIn.callsTo("/inspect").size(), size_t(2));
        api.stopInspecting();
        api.inspect(QString::fromLatin1(Property), {QStringLiteral("https://example.com/d")}, QStringLiteral("en"));
        standIn.holdAnswers(false);
        QTRY_COMPARE(finished.size(), 3);
        // An empty message marks the run that ended by itself.
        QVERIFY(finished[2][0].value<google::ApiVerdict>().message.empty());
        QCOMPARE(inspected.size(), 3);
        QCOMPARE(standIn.callsTo("/inspect").size(), size_t(3));
    }

    void renewalAndInspectionPostsGoOutOnceWhenTheConnectionDrops()
    {
        // The token and inspection endpoints point to a server that drops the connection. The
        // session is built by hand so those endpoints can be swapped in.
        test::RawEndpoint dropping(test::RawEndpoint::Behaviour::Drop);
        GoogleStandIn standIn;
        google::Endpoints endpoints = standIn.endpoints();
        endpoints.token = dropping.endpoint();
        endpoints.inspection = dropping.endpoint();
        net::HttpClient http;
        test::FakeSecretStore store;
        net::GoogleSession session(endpoints, http, store);
        // Installs a signed-in result with the given lifetime. An expiresIn of 0 leaves the access
        // token already run out.
        const auto adopt = [&session](qint64 expiresIn) {
            net::SignInResult r;
            r.ok = true;
            r.signIn = {{GoogleStandIn::ClientId, GoogleStandIn::ClientSecret}, "1//r", google::FullScope};
            r.accessToken = QStringLiteral("ya29.x");
            r.expiresIn = expiresIn;
            bool adopted = false;
            session.adopt(r, [&adopted](bool, const QString&) { adopted = true; });
            QTRY_VERIFY(adopted);
        };
        const auto call = [&session](const std::string& address) {
            std::optional<net::ApiResult> out;
            session.call("POST", QUrl(QString::fromStdString(address)), "{}", [&out](const net::ApiResult& r) { out = r; });
            if (!QTest::qWaitFor([&] { return out.has_value(); }, 15000))
                qFatal("no answer");
            return *out;
        };

        adopt(3600);
        // Status 0 means no HTTP answer came. The dropped POST must not be sent again.
        QCOMPARE(call(endpoints.inspection).status, 0);
        QTest::qWait(300); // a resend would arrive now
        QCOMPARE(dropping.requests(), 1);

        // An access token already run out: the renewal goes to the token endpoint, once.
        adopt(0);
        // The API address is on the working GoogleStandIn, but the renewal goes to the dropping
        // server. The call fails with "did not answer" and never reaches webmasters.
        const net::ApiResult renewed = call(standIn.origin() + "/webmasters/v3/sites");
        QVERIFY2(renewed.verdict.message.find("did not answer") != std::string::npos, renewed.verdict.message.c_str());
        QTest::qWait(300);
        // Two requests in total: the first POST and the single renewal.
        QCOMPARE(dropping.requests(), 2);
        QVERIFY(standIn.callsTo("/webmasters").empty());
    }

    void aRefusingStoreKeepsTheSignInUntilQuit()
    {
        GoogleStandIn standIn;
        net::HttpClient http;
        test::FakeSecretStore store;
        // With a refusing store, adopt still signs in for this process. Its message names the
        // problem and must never echo the refresh token.
        store.refuse = true;
        net::GoogleSession session(standIn.endpoints(), http, store);
        net::SignInResult r;
        r.ok = true;
        r.signIn = {{GoogleStandIn::ClientId, GoogleStandIn::ClientSecret}, "1//r", google::FullScope};
        r.accessToken = QStringLiteral("ya29.x");
        r.expiresIn = 3600;
        QString message;
        session.adopt(r, [&message](bool, const QString& m) { message = m; });
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY(message.contains(QLatin1String("until the program quits")));
        QVERIFY(message.contains(QLatin1String("No secret store")));
        QVERIFY(session.signedIn());
        QVERIFY(!message.contains(QLatin1String("1//r")));

        bool loaded = false;
        // A later load finds no stored sign-in and reports the same store problem.
        session.load([&loaded](bool ok, const QString& m) {
            QVERIFY(!ok);
            QVERIFY(m.contains(QLatin1String("No secret store")));
            loaded = true;
        });
        QTRY_VERIFY(loaded);
    }

private:
    // One database per test function.
    store::Database& ledger()
    {
        // Keyed by the test function's name, so every data row of errorAnswersInWords shares one
        // database.
        std::unique_ptr<store::Database>& db = m_databases[QTest::currentTestFunction()];
        if (!db)
            db = std::make_unique<store::Database>(
                m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".db")).toStdString());
        return *db;
    }
    // Declared before m_databases, so the databases are destroyed before the directory is removed.
    QTemporaryDir m_dir;
    std::map<std::string, std::unique_ptr<store::Database>> m_databases;
};

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestGoogleApiCalls)
#include "test_google_api_calls.moc"
