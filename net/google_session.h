#pragma once

#include "core/google/api_error.h"
#include "core/google/endpoints.h"
#include "core/google/oauth.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace orlavo::net {

class HttpClient;
class SecretStore;
struct SignInResult;

// One API call's outcome.
struct ApiResult
{
    google::ApiVerdict verdict;
    int status = 0;
    QByteArray body;
};

// The signed-in account: the stored sign-in (client and refresh token, in
// the secret store) and the access token, kept in memory only. Every API
// call goes through call(), which adds the access token, renews it when it
// has run out by the session's clock and, after a 401, once more: a 401
// after a renewal ends the call ("sign in again").
class GoogleSession : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<google::Seconds()>;
    using Said = std::function<void(bool ok, const QString& message)>;

    GoogleSession(google::Endpoints endpoints, HttpClient& http, SecretStore& store, QObject* parent = nullptr);

    void setClock(Clock now) { m_now = std::move(now); }
    google::Seconds now() const { return m_now(); }
    const google::Endpoints& endpoints() const { return m_endpoints; }
    SecretStore& store() { return *m_store; }
    // Keeps the sign-in elsewhere from now on (memory, a private file):
    // what the next keep(), adopt() and signOut() use.
    void setStore(SecretStore& store) { m_store = &store; }
    // Writes the current sign-in into the store.
    void keep(Said done);

    // Reads the stored sign-in. ok with an empty message: signed in or not,
    // as signedIn() tells; not ok: the store failed (the message says how).
    void load(Said done);
    bool signedIn() const { return m_signIn.has_value() || !m_accessToken.isEmpty(); }
    // Which sign-in this is: adopt() and signOut() each start another. A call
    // answered after another started ends as refused, saying so, and what
    // the answer brought (an access token among it) is dropped; callers
    // compare the number to tell such answers apart.
    std::uint64_t signInNumber() const { return m_signInNumber; }
    bool canSubmit() const;

    // Takes a finished sign-in: keeps it in the store. Without a refresh
    // token, or when the store refuses, it lasts in memory only, and the
    // message says so.
    void adopt(const SignInResult& result, Said done);
    // Revokes the sign-in at Google and deletes it from the store.
    void signOut(Said done);

    void call(const QByteArray& method, const QUrl& url, const QByteArray& jsonBody,
              std::function<void(const ApiResult&)> done);

private:
    void renew(std::function<void(std::optional<QString> problem)> done);
    QString endedSignIn() const;
    google::Seconds accessUntil(long long expiresIn) const;
    void send(const QByteArray& method, const QUrl& url, const QByteArray& jsonBody, bool afterRefresh,
              std::function<void(const ApiResult&)> done);

    google::Endpoints m_endpoints;
    HttpClient& m_http;
    SecretStore* m_store;
    Clock m_now;
    std::optional<google::StoredSignIn> m_signIn; // what the store holds (or would)
    QString m_scope;
    QString m_accessToken;
    google::Seconds m_accessUntil{}; // on m_now's clock, which also runs while the machine sleeps
    std::uint64_t m_signInNumber = 0;
};

} // namespace orlavo::net
