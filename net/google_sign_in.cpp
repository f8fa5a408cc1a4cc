/*
 * Runs one OAuth authorization-code sign-in with PKCE against Google. start() opens a listener on
 * the loopback address at a port the system picks, makes this sign-in's state and PKCE pair, and
 * emits openAddress with the consent page. Each connection's request line is checked against the
 * state, and the first answer carrying a code is taken. The listener is then closed and the code
 * exchanged for tokens through HttpClient::send. Every ending goes through finish, which emits
 * finished at most once, guarded by m_done. These endings are a timeout, a cancel, a failed
 * listen, a denial, a malformed answer, and a failed or successful exchange.
 */
#include "net/google_sign_in.h"

#include "net/http_client.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace orlavo::net {

namespace {

// A request line and its headers; a browser's fit in far less.
constexpr qint64 MaxRequestSize = 16 * 1024;
// A connection still open this long after it was accepted is aborted. One that was answered and
// then disconnected has already been deleted, and deleting the socket drops the pending timer.
constexpr int ConnectionTimeLimitMs = 10000;
// The bound on the token endpoint's answer body, handed to HttpClient::send as maxBytes.
constexpr qint64 MaxTokenAnswer = 64 * 1024;

// Writes a whole HTTP/1.1 response and then closes. Status 200 reads "OK" and 404 reads "Not
// Found"; any other status reads "Bad Request". The text is HTML-escaped before it goes into the
// page, and Content-Length is the byte size of the UTF-8 body. disconnectFromHost closes only
// after the pending bytes are written.
void answerBrowser(QTcpSocket* socket, int status, const QString& text)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orlavo 2000</title></head>"
                            "<body><p>"
        + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                    "Connection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

SignInFlow::SignInFlow(google::Endpoints endpoints, google::OAuthClient client, QString scope, HttpClient& http,
                       QObject* parent)
    : QObject(parent)
    , m_endpoints(std::move(endpoints))
    , m_client(std::move(client))
    , m_scope(std::move(scope))
    , m_http(http)
{
    // A single shot, so it fires at most once per start(); setTimeLimit may change the interval
    // before start(). The timeout message shows interval / 60000.0: the default of 300000 ms reads
    // "5 minutes", and 90000 ms reads "1.5 minutes".
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(DefaultTimeLimitMs);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        finish({false,
                QStringLiteral("No answer came from the browser within %1 minutes: sign in again, and allow "
                               "access on the page that opens")
                    .arg(m_timeLimit.interval() / 60000.0),
                {}, {}, 0});
    });
}

// Accepted sockets are children of this object, not of the listener, so they go when the flow is
// destroyed.
SignInFlow::~SignInFlow()
{
    closeListener();
}

bool SignInFlow::start()
{
    // Port 0 below lets the system choose. The redirect address is built from the port that was
    // actually bound, so it can only be made after listen succeeds.
    m_server = new QTcpServer(this);
    // The loopback address only, never every interface.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        const QString why = m_server->errorString();
        // finished is emitted here, before start() returns false, so a caller connected beforehand
        // learns the reason.
        finish({false, QStringLiteral("Unable to open a port on 127.0.0.1 for the sign-in (%1)").arg(why), {}, {}, 0});
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &SignInFlow::onConnection);
    m_pkce = google::makePkce();
    m_state = google::makeState();
    m_redirect = google::loopbackRedirectAddress(m_server->serverPort());
    // The time limit runs from here until finish stops it, covering the browser step and the token
    // exchange.
    m_timeLimit.start();
    emit openAddress(QUrl(QString::fromStdString(google::authorizationAddress(
        m_endpoints.authorization, m_client, m_redirect, m_scope.toStdString(), m_state, m_pkce.challenge))));
    return true;
}

void SignInFlow::cancel()
{
    finish({false, QStringLiteral("The sign-in was cancelled"), {}, {}, 0});
}

bool SignInFlow::listening() const
{
    return m_server && m_server->isListening();
}

quint16 SignInFlow::port() const
{
    return listening() ? m_server->serverPort() : 0;
}

void SignInFlow::onConnection()
{
    // Takes every connection that is already waiting, not just one per signal, and stops if the
    // listener has been closed meanwhile.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // Outlives the listener, so that the last answer page is sent whole.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that never sends its request is dropped.
        QTimer::singleShot(ConnectionTimeLimitMs, socket, [socket] { socket->abort(); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
    }
}

// Runs on each readyRead. peek leaves the bytes unread, so a request that arrives in pieces is
// looked at whole each time until its blank line comes. The "answered" property makes sure each
// socket gets at most one response. A head that reaches 16 KiB without "\r\n\r\n" is refused. A
// line such as "GET /?state=…&code=… HTTP/1.1" splits into exactly three parts.
void SignInFlow::onRequest(QTcpSocket* socket)
{
    if (socket->property("answered").toBool())
        return;
    const QByteArray head = socket->peek(MaxRequestSize);
    if (!head.contains("\r\n\r\n")) {
        if (head.size() >= MaxRequestSize) {
            socket->setProperty("answered", true);
            answerBrowser(socket, 400, QStringLiteral("Request too large"));
        }
        return;
    }
    socket->setProperty("answered", true);
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (m_done || m_codeTaken || parts.size() != 3 || parts[0] != "GET") {
        answerBrowser(socket, 400, QStringLiteral("Not a sign-in answer."));
        return;
    }
    // A NotAnAnswer or WrongState request is answered but leaves the flow waiting, so a stray
    // request does not end the sign-in. Denied and Malformed end it with the message.
    const google::RedirectAnswer answer = google::checkRedirectAnswer(parts[1].toStdString(), m_state);
    using Kind = google::RedirectAnswer::Kind;
    switch (answer.kind) {
    case Kind::NotAnAnswer:
        answerBrowser(socket, 404, QString::fromStdString(answer.message));
        return;
    case Kind::WrongState:
        answerBrowser(socket, 400, QString::fromStdString(answer.message));
        return;
    case Kind::Denied:
    case Kind::Malformed:
        answerBrowser(socket, 400, QString::fromStdString(answer.message));
        finish({false, QString::fromStdString(answer.message), {}, {}, 0});
        return;
    case Kind::Code:
        m_codeTaken = true;
        answerBrowser(socket, 200,
                      QStringLiteral("Orlavo 2000 received Google's answer. You may close this tab and go back "
                                     "to the program."));
        // The listener closes before the exchange so no second code can arrive. The answered
        // socket is a child of this object, so it keeps sending its page.
        closeListener();
        exchange(answer.code);
        return;
    }
}

void SignInFlow::exchange(const std::string& code)
{
    const QByteArray body = QByteArray::fromStdString(
        google::tokenRequestBody(m_client, code, m_redirect, m_pkce.verifier));
    const HttpClient::Headers headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The token answer comes back later. If the flow has been destroyed by then, the QPointer is
    // null and the answer is ignored.
    QPointer<SignInFlow> self(this);
    m_http.send("POST", QUrl(QString::fromStdString(m_endpoints.token)), headers, body, MaxTokenAnswer,
                [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (r.status == 0) {
                        self->finish({false,
                                      QStringLiteral("Google's sign-in server did not answer (%1): check the "
                                                     "connection and sign in again")
                                          .arg(r.faultText),
                                      {}, {}, 0});
                        return;
                    }
                    const google::TokenAnswer t = google::parseTokenAnswer(r.body.toStdString());
                    if (r.status != 200 || !t.ok()) {
                        self->finish({false, QString::fromStdString(google::tokenErrorMessage(t, r.status)), {}, {},
                                      0});
                        return;
                    }
                    SignInResult result;
                    result.ok = true;
                    result.signIn = {self->m_client, t.refreshToken,
                                     t.scope.empty() ? self->m_scope.toStdString() : t.scope};
                    result.accessToken = QString::fromStdString(t.accessToken);
                    result.expiresIn = t.expiresIn;
                    if (t.refreshToken.empty())
                        result.message = QStringLiteral(
                            "Google sent no refresh token, so this sign-in lasts about an hour and is not kept. "
                            "To keep it, remove Orlavo 2000's access at https://myaccount.google.com/permissions "
                            "and sign in again");
                    self->finish(result);
                });
}

// Only the first call counts, so a timeout after success or a cancel after failure changes
// nothing. The timer and listener are stopped before the signal is emitted.
void SignInFlow::finish(SignInResult result)
{
    if (m_done)
        return;
    m_done = true;
    m_timeLimit.stop();
    closeListener();
    emit finished(result);
}

// Deletion is deferred to the event loop. Nulling the pointer makes listening() false and makes
// repeated calls do nothing.
void SignInFlow::closeListener()
{
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
}

} // namespace orlavo::net
