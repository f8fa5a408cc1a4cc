/*
 * Holds a Google sign-in and signs API calls with it. call() reuses the in-memory access token
 * while the session clock says it is valid. Otherwise renew() trades the refresh token for a new
 * access token, and send() then adds the Bearer header and classifies the answer. On a first
 * Unauthorized, send() clears the token and goes through call() once more. adopt() and signOut()
 * each raise m_signInNumber, and every callback compares the number it captured, so answers meant
 * for an ended sign-in are refused and dropped. Every callback holds a QPointer and does nothing
 * once the session is gone.
 */
#include "net/google_session.h"

#include "core/google/answers.h"
#include "net/google_secret_store.h"
#include "net/google_sign_in.h"
#include "net/http_client.h"

#include <QPointer>

#include <algorithm>

namespace orlavo::net {

namespace {

// Size limit for the answer bodies of token and revoke requests.
constexpr qint64 MaxTokenAnswer = 64 * 1024;
// An access token is renewed this long before Google says it runs out.
constexpr std::chrono::seconds RenewEarly{60};

// Whole seconds of the system clock, rounded down; setClock can replace it.
google::Seconds systemNow()
{
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

const HttpClient::Headers FormHeaders = {{"Content-Type", "application/x-www-form-urlencoded"}};

// The result a call ends with when no access token can be had; the status stays 0 and the body
// empty.
ApiResult unauthorized(const QString& message)
{
    ApiResult r;
    r.verdict.problem = google::ApiProblem::Unauthorized;
    r.verdict.outcome = google::ApiOutcome::Refused;
    r.verdict.message = message.toStdString();
    return r;
}

} // namespace

GoogleSession::GoogleSession(google::Endpoints endpoints, HttpClient& http, SecretStore& store, QObject* parent)
    : QObject(parent)
    , m_endpoints(std::move(endpoints))
    , m_http(http)
    , m_store(&store)
    , m_now(systemNow)
{
}

// Example: expiresIn 3600 gives now + 3600 − 60, so the token is treated as spent a minute early;
// a negative value clamps to 0 and so gives a time already past.
google::Seconds GoogleSession::accessUntil(long long expiresIn) const
{
    // Google says an hour; a day bounds what a damaged answer may say.
    return m_now() + std::chrono::seconds(std::clamp<long long>(expiresIn, 0, 24 * 3600)) - RenewEarly;
}

bool GoogleSession::canSubmit() const
{
    // Only the full scope may submit; m_scope is filled by load() or adopt() and cleared by
    // signOut().
    return m_scope == QLatin1String(google::FullScope);
}

void GoogleSession::load(Said done)
{
    QPointer<GoogleSession> self(this);
    m_store->read([self, done = std::move(done)](const SecretStore::Result& r) {
        if (!self)
            return;
        // A store failure leaves the session's current sign-in untouched.
        if (!r.ok) {
            done(false, r.error);
            return;
        }
        // Reset before parsing, so an empty stored value means signed out and a damaged one leaves
        // no sign-in behind.
        self->m_signIn.reset();
        if (!r.value.isEmpty()) {
            self->m_signIn = google::parseStoredSignIn(r.value.toStdString());
            if (!self->m_signIn) {
                done(false, QStringLiteral("The sign-in kept in %1 cannot be read: sign in again")
                                .arg(self->m_store->where()));
                return;
            }
            self->m_scope = QString::fromStdString(self->m_signIn->scope);
        }
        done(true, {});
    });
}

void GoogleSession::adopt(const SignInResult& result, Said done)
{
    // A new number makes the previous sign-in's answers that are still out end as refused.
    ++m_signInNumber;
    m_accessToken = result.accessToken;
    m_accessUntil = accessUntil(result.expiresIn);
    m_scope = QString::fromStdString(result.signIn.scope);
    // Without a refresh token there is nothing to store; the sign-in lives only as the access
    // token, so renew() will refuse once it runs out.
    if (result.signIn.refreshToken.empty()) {
        m_signIn.reset();
        done(true, result.message);
        return;
    }
    m_signIn = result.signIn;
    QPointer<GoogleSession> self(this);
    m_store->write(QString::fromStdString(google::storedSignInText(result.signIn)),
                  [self, done = std::move(done)](const SecretStore::Result& r) {
                      if (!self)
                          return;
                      // Both branches report ok: the sign-in holds in memory even when the store
                      // refuses, and the message tells which case happened.
                      if (r.ok)
                          done(true, QStringLiteral("Signed in; the sign-in is kept in %1").arg(self->m_store->where()));
                      else
                          done(true, QStringLiteral("Signed in until the program quits: %1, so the sign-in "
                                                    "could not be kept")
                                         .arg(r.error));
                  });
}

void GoogleSession::keep(Said done)
{
    // Without a refresh token there is nothing that would outlast the access token.
    if (!m_signIn) {
        done(false, QStringLiteral("This sign-in cannot be kept (Google sent no refresh token): sign in again"));
        return;
    }
    QPointer<GoogleSession> self(this);
    m_store->write(QString::fromStdString(google::storedSignInText(*m_signIn)),
                   [self, done = std::move(done)](const SecretStore::Result& r) {
                       if (!self)
                           return;
                       done(r.ok, r.ok ? QStringLiteral("The sign-in is kept in %1").arg(self->m_store->where())
                                       : r.error);
                   });
}

void GoogleSession::signOut(Said done)
{
    // Raised first, so renewals and calls still out end as belonging to an ended sign-in.
    ++m_signInNumber;
    // The refresh token is revoked when there is one, else the access token; both are cleared
    // locally before Google answers.
    const QString token = m_signIn ? QString::fromStdString(m_signIn->refreshToken) : m_accessToken;
    m_signIn.reset();
    m_accessToken.clear();
    m_scope.clear();
    QPointer<GoogleSession> self(this);
    // Runs after the revoke answer, or at once when there is no token. The store is emptied even
    // when revoking failed, and a store failure is reported before a revoke failure.
    const auto removeStored = [self, done](bool revoked, const QString& revokeProblem) {
        if (!self)
            return;
        self->m_store->remove([revoked, revokeProblem, done](const SecretStore::Result& r) {
            if (!r.ok)
                done(false, QStringLiteral("Signed out, but the sign-in could not be deleted: %1").arg(r.error));
            else if (!revoked)
                done(false, QStringLiteral("Signed out here, but Google was not told (%1): remove the program's "
                                           "access at https://myaccount.google.com/permissions")
                                .arg(revokeProblem));
            else
                done(true, QStringLiteral("Signed out; Google revoked the sign-in"));
        });
    };
    if (token.isEmpty()) {
        removeStored(true, {});
        return;
    }
    // A status of 0 means no HTTP answer came, so the network fault text is shown; any other
    // failing status is quoted as a number.
    m_http.send("POST", QUrl(QString::fromStdString(m_endpoints.revoke)), FormHeaders,
                QByteArray::fromStdString(google::revokeRequestBody(token.toStdString())), MaxTokenAnswer,
                [removeStored](const HttpResult& r) {
                    // 400 invalid_token: already revoked or expired, which is what signing out wants.
                    if (r.status == 200 || r.status == 400)
                        removeStored(true, {});
                    else
                        removeStored(false, r.status == 0 ? r.faultText : QStringLiteral("HTTP %1").arg(r.status));
                });
}

void GoogleSession::renew(std::function<void(std::optional<QString>)> done)
{
    // Without a stored sign-in there is no refresh token to trade, even if an access token is
    // still held.
    if (!m_signIn) {
        done(QStringLiteral("Not signed in: sign in to Google Search Console first"));
        return;
    }
    QPointer<GoogleSession> self(this);
    m_http.send("POST", QUrl(QString::fromStdString(m_endpoints.token)), FormHeaders,
                QByteArray::fromStdString(google::refreshRequestBody(m_signIn->client, m_signIn->refreshToken)),
                MaxTokenAnswer, [self, number = m_signInNumber, done = std::move(done)](const HttpResult& r) {
                    if (!self)
                        return;
                    if (self->m_signInNumber != number) {
                        // Its token belongs to a sign-in that has ended: taking it up would sign in again.
                        done(self->endedSignIn());
                        return;
                    }
                    // Status 0 means Google's server sent no HTTP answer at all.
                    if (r.status == 0) {
                        done(QStringLiteral("Google's sign-in server did not answer (%1): try again later")
                                 .arg(r.faultText));
                        return;
                    }
                    const google::TokenAnswer t = google::parseTokenAnswer(r.body.toStdString());
                    // A 200 that does not parse into a usable token fails too; tokenErrorMessage
                    // words the failure from the parsed answer and the status.
                    if (r.status != 200 || !t.ok()) {
                        done(QString::fromStdString(google::tokenErrorMessage(t, r.status)));
                        return;
                    }
                    self->m_accessToken = QString::fromStdString(t.accessToken);
                    self->m_accessUntil = self->accessUntil(t.expiresIn);
                    done(std::nullopt);
                });
}

QString GoogleSession::endedSignIn() const
{
    // Which message depends on whether the session is still signed in (another adopt() followed)
    // or not (signOut()).
    return signedIn() ? QStringLiteral("The sign-in changed before Google answered: try again")
                      : QStringLiteral("Signed out before Google answered");
}

void GoogleSession::call(const QByteArray& method, const QUrl& url, const QByteArray& jsonBody,
                         std::function<void(const ApiResult&)> done)
{
    // The token is reused while now is before m_accessUntil; an empty token, as after a sign-out
    // or a first 401, forces a renewal.
    if (!m_accessToken.isEmpty() && m_now() < m_accessUntil) {
        send(method, url, jsonBody, false, std::move(done));
        return;
    }
    QPointer<GoogleSession> self(this);
    // The request goes out with afterRefresh true, so a 401 to a freshly renewed token is final.
    renew([self, method, url, jsonBody, done = std::move(done)](std::optional<QString> problem) {
        if (!self)
            return;
        if (problem) {
            done(unauthorized(*problem));
            return;
        }
        self->send(method, url, jsonBody, true, done);
    });
}

void GoogleSession::send(const QByteArray& method, const QUrl& url, const QByteArray& jsonBody, bool afterRefresh,
                         std::function<void(const ApiResult&)> done)
{
    // Uses whatever token the session holds at this moment, including one renewed just for this
    // call.
    HttpClient::Headers headers = {{"Authorization", "Bearer " + m_accessToken.toStdString()}};
    // Content-Type is added only when there is a body, so the GET and PUT calls send none.
    if (!jsonBody.isEmpty())
        headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    QPointer<GoogleSession> self(this);
    // The request is captured whole so that a 401 can send it again.
    m_http.send(method, url, headers, jsonBody, static_cast<qint64>(google::MaxAnswerSize),
                [self, number = m_signInNumber, method, url, jsonBody, afterRefresh,
                 done = std::move(done)](const HttpResult& r) {
                    if (!self)
                        return;
                    if (self->m_signInNumber != number) {
                        done(unauthorized(self->endedSignIn()));
                        return;
                    }
                    ApiResult result;
                    result.status = r.status;
                    result.body = r.body;
                    result.verdict = google::classifyApiAnswer(r.status, r.body.toStdString(),
                                                               r.retryAfter.toStdString(), r.faultText.toStdString(),
                                                               self->m_now(), afterRefresh);
                    // A body cut at the size limit is not trusted even with a good status: a
                    // connection closed early or a network fault reads as cut short, anything else
                    // as too large.
                    if (r.bodyCut && result.verdict.problem == google::ApiProblem::None) {
                        result.verdict.problem = google::ApiProblem::BadRequest;
                        result.verdict.outcome = google::ApiOutcome::Refused;
                        result.verdict.message = r.closedEarly || r.fault != indexnow::NetworkFault::None
                            ? "Google's answer was cut short: try again"
                            : "Google's answer was too large to read";
                    }
                    if (result.verdict.problem == google::ApiProblem::Unauthorized && !afterRefresh) {
                        // The access token ran out early or was revoked: renew it once.
                        self->m_accessToken.clear();
                        // call() now finds no token and renews; the resend carries afterRefresh
                        // true, so a second 401 ends the call.
                        self->call(method, url, jsonBody, done);
                        return;
                    }
                    done(result);
                });
}

} // namespace orlavo::net
