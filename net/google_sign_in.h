#pragma once

#include "core/google/endpoints.h"
#include "core/google/oauth.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace orlavo::net {

class HttpClient;

// What a sign-in gave.
struct SignInResult
{
    bool ok = false;
    QString message;            // in words: what went wrong and what to do next
    google::StoredSignIn signIn; // refreshToken empty when Google sent none
    QString accessToken;         // kept in memory only
    qint64 expiresIn = 0;
};

// One sign-in with the authorization code and PKCE: a listener on
// 127.0.0.1 at a port the system picks, open from start() until one answer
// with this sign-in's state comes, or the time limit passes. The consent page
// is opened by whoever handles openAddress (the user's own browser).
// Not Qt NetworkAuth: the Qt 6.4 of the supported systems has no PKCE in
// it (that came with 6.8), and a sign-in without PKCE is not one to ship.
class SignInFlow : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeLimitMs = 5 * 60 * 1000;

    SignInFlow(google::Endpoints endpoints, google::OAuthClient client, QString scope, HttpClient& http,
               QObject* parent = nullptr);
    ~SignInFlow() override;

    void setTimeLimit(int ms) { m_timeLimit.setInterval(ms); }
    // False (with finished emitted) when no listener could be opened.
    bool start();
    // Closes the listener; finished is emitted with the cancellation.
    void cancel();
    bool listening() const;
    // The port while listening, else 0.
    quint16 port() const;

signals:
    void openAddress(const QUrl& consentPage);
    void finished(const orlavo::net::SignInResult& result);

private:
    void onConnection();
    void onRequest(QTcpSocket* socket);
    void exchange(const std::string& code);
    void finish(SignInResult result);
    void closeListener();

    google::Endpoints m_endpoints;
    google::OAuthClient m_client;
    QString m_scope;
    HttpClient& m_http;
    QTcpServer* m_server = nullptr;
    QTimer m_timeLimit;
    google::Pkce m_pkce;
    std::string m_state;
    std::string m_redirect;
    bool m_codeTaken = false;
    bool m_done = false;
};

} // namespace orlavo::net
