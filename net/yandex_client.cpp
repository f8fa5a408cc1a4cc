/*
 * Talks to the Yandex Webmaster API through the shared HttpClient and turns each answer into a
 * Verdict. Sign-in goes through token(): exchangeCode trades a consent code and start trades the
 * kept refresh token, and both store the access token in m_access, which headers() puts on every
 * API request. The hosts, quota, task and submit addresses are built from m_userId, which only
 * start sets. quota, task and submit also use the host id given to setHost. Token errors are read
 * as OAuth answers, while API errors go through yandexVerdict.
 */
#include "net/yandex_client.h"

#include "core/google/shown_text.h"

namespace orlavo::net {

using namespace orlavo::engines;

namespace {

// Builds a Refused verdict flagged as a sign-in problem, carrying the given message.
Verdict signInRefused(std::string message)
{
    Verdict v;
    v.outcome = Outcome::Refused;
    v.signIn = true;
    v.message = std::move(message);
    return v;
}

// The token endpoint's errors are OAuth's, not the API's.
Verdict tokenVerdict(int status, std::string_view body, std::string_view retryAfter, std::string_view networkError,
                     Seconds now)
{
    // Network errors, the status and Retry-After are judged first. Only a refusal that came back
    // without a message of its own is reread as an OAuth error body.
    Verdict v = transportVerdict(Engine::Yandex, status, retryAfter, networkError, now);
    if (v.outcome == Outcome::Refused && v.message.empty()) {
        const google::TokenAnswer t = google::parseTokenAnswer(body);
        // Both OAuth fields pass through shownText before they are shown. The description and its
        // colon appear only when Yandex sent one.
        v = signInRefused("Yandex refused the sign-in (" + google::shownText(t.error, 60)
                          + (t.errorDescription.empty() ? "" : ": " + google::shownText(t.errorDescription)) + ")"
                          + ": run orlavo-cli yandex signin again");
    }
    return v;
}

// API calls need no extra output from yandexVerdict. submit calls it directly instead, so that it
// can also pass a flag pointer.
Verdict apiVerdict(int status, std::string_view body, std::string_view retryAfter, std::string_view networkError,
                   Seconds now)
{
    return yandexVerdict(status, body, retryAfter, networkError, now);
}

} // namespace

// The HttpClient is held by reference, so it must outlive this client. now supplies the time that
// each verdict is judged against.
YandexClient::YandexClient(YandexEndpoints endpoints, HttpClient& http, std::function<Seconds()> now, QObject* parent)
    : EngineClient(parent)
    , m_endpoints(std::move(endpoints))
    , m_http(http)
    , m_now(std::move(now))
{
}

// The Authorization header is built from m_access, which stays empty until a token exchange
// succeeds. Only JSON bodies, which submit sends, add a Content-Type.
HttpClient::Headers YandexClient::headers(bool json) const
{
    HttpClient::Headers h{{"Authorization", yandexAuthorization(m_access)}};
    if (json)
        h.emplace_back("Content-Type", "application/json; charset=utf-8");
    return h;
}

// Posts a form body to the token endpoint. A refused or failed request reaches done with an empty
// TokenAnswer. A Done answer that does not parse into a usable token becomes a sign-in refusal, so
// done sees Done only when t.ok() holds.
void YandexClient::token(const std::string& body,
                         std::function<void(const Verdict&, const google::TokenAnswer&)> done)
{
    sendToEngine(m_http, Engine::Yandex, "POST", m_endpoints.token,
                 {{"Content-Type", "application/x-www-form-urlencoded"}}, QByteArray::fromStdString(body),
                 tokenVerdict, m_now, [done = std::move(done)](const EngineAnswer& a) {
                     google::TokenAnswer t;
                     if (a.verdict.outcome != Outcome::Done)
                         return done(a.verdict, t);
                     t = google::parseTokenAnswer(a.body);
                     if (!t.ok())
                         return done(signInRefused("Yandex's token answer could not be read: sign in again"), t);
                     done(a.verdict, t);
                 });
}

void YandexClient::exchangeCode(const engines::YandexClient& app, const std::string& code,
                                std::function<void(const Verdict&, const std::optional<YandexSignIn>&)> done)
{
    token(yandexCodeBody(app, code), [this, app, done = std::move(done)](const Verdict& v, const google::TokenAnswer& t) {
        if (v.outcome != Outcome::Done)
            return done(v, std::nullopt);
        // The refresh token is what the caller keeps as YandexSignIn, so a sign-in without one is
        // refused even though an access token came back.
        if (t.refreshToken.empty())
            return done(signInRefused("Yandex sent no refresh token: sign in again"), std::nullopt);
        m_access = t.accessToken;
        done(v, YandexSignIn{app, t.refreshToken});
    });
}

void YandexClient::start(const YandexSignIn& signIn, Said done)
{
    // Refreshes the access token, then fetches the user id. done is called once, either at the
    // first failure or after the user request.
    token(yandexRefreshBody(signIn.client, signIn.refreshToken),
          [this, signIn, done = std::move(done)](const Verdict& v, const google::TokenAnswer& t) {
              if (v.outcome != Outcome::Done)
                  return done(v);
              m_access = t.accessToken;
              // Records a refresh token only when Yandex sent a different one. An empty
              // renewedRefreshToken therefore means the kept token still stands.
              m_renewed = t.refreshToken != signIn.refreshToken ? t.refreshToken : std::string();
              sendToEngine(m_http, Engine::Yandex, "GET", yandexUserAddress(m_endpoints), headers(), {},
                           apiVerdict,
                           m_now, [this, done](const EngineAnswer& a) {
                               if (a.verdict.outcome != Outcome::Done)
                                   return done(a.verdict);
                               const auto id = parseYandexUser(a.body);
                               // A Done answer whose body yields no user id becomes an
                               // unreadable-answer verdict and leaves m_userId as it was.
                               if (!id)
                                   return done(unreadableAnswer(Engine::Yandex));
                               m_userId = *id;
                               done(a.verdict);
                           });
          });
}

// Lists the user's sites. readAnswer pairs the verdict with parseYandexHosts' reading of the body.
void YandexClient::hosts(std::function<void(const Verdict&, const std::optional<std::vector<YandexHost>>&)> done)
{
    sendToEngine(m_http, Engine::Yandex, "GET", yandexHostsAddress(m_endpoints, m_userId), headers(), {},
                 apiVerdict,
                 m_now, readAnswer(Engine::Yandex, parseYandexHosts, std::move(done)));
}

// Both the user id from start and the host id from setHost go into this address.
void YandexClient::quota(std::function<void(const Verdict&, const std::optional<YandexQuota>&)> done)
{
    sendToEngine(m_http, Engine::Yandex, "GET", yandexRecrawlQuotaAddress(m_endpoints, m_userId, m_hostId), headers(),
                 {},
                 apiVerdict,
                 m_now, readAnswer(Engine::Yandex, parseYandexQuota, std::move(done)));
}

void YandexClient::task(const std::string& taskId,
                        std::function<void(const Verdict&, const std::optional<YandexTask>&)> done)
{
    sendToEngine(m_http, Engine::Yandex, "GET", yandexRecrawlTaskAddress(m_endpoints, m_userId, m_hostId, taskId),
                 headers(), {},
                 apiVerdict,
                 m_now, readAnswer(Engine::Yandex, parseYandexTask, std::move(done)));
}

// Only the first address is sent, in line with batchSize 1. An empty list sends a body built from
// an empty address.
void YandexClient::submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done)
{
    const std::string url = urls.empty() ? std::string() : urls.front();
    // Shared between the verdict function and the answer handler, so whatever yandexVerdict stores
    // through the pointer reaches reply.pageOnly.
    auto pageOnly = std::make_shared<bool>(false);
    sendToEngine(m_http, Engine::Yandex, "POST", yandexRecrawlQueueAddress(m_endpoints, m_userId, m_hostId),
                 headers(true), QByteArray::fromStdString(yandexRecrawlBody(url)),
                 [pageOnly](int s, std::string_view b, std::string_view r, std::string_view n, Seconds now) {
                     return yandexVerdict(s, b, r, n, now, pageOnly.get());
                 },
                 m_now, [url, pageOnly, done = std::move(done)](const EngineAnswer& a) {
                     EngineReply reply;
                     reply.verdict = a.verdict;
                     reply.status = a.status;
                     reply.pageOnly = *pageOnly;
                     // Each call reports exactly one address, with accepted left unset until the
                     // outcome decides it.
                     SentAddress s{url, std::nullopt, {}};
                     // A Done answer counts as accepted only when the queue reply parses. Its
                     // remainder and task id, the id that task() takes, then go into the reply.
                     if (a.verdict.outcome == Outcome::Done) {
                         const auto queued = parseYandexQueued(a.body);
                         if (queued) {
                             s.accepted = true;
                             reply.remaining = queued->remainder;
                             reply.taskId = queued->taskId;
                         } else {
                             reply.verdict = unreadableAnswer(Engine::Yandex);
                         }
                     } else if (a.status != 0 && a.verdict.outcome == Outcome::Refused) {
                         s.accepted = false;
                         s.refusal = a.verdict.message;
                     }
                     reply.addresses.push_back(std::move(s));
                     done(reply);
                 });
}

} // namespace orlavo::net
