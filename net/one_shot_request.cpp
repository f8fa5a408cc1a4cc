/*
 * Sends one HTTP request over a socket it opens itself, using TLS for https, and hands the answer
 * bytes to an HttpAnswerReader. start connects, sendRequest writes the head and body once the
 * connection or handshake is up, and read takes each chunk. The request ends through fail or
 * finish, and both set m_done and emit finished. m_timer bounds the connect and then each wait for
 * bytes, while m_deadline bounds the whole request. The read, disconnect, timeout and fail paths
 * check m_done first, so a signal that comes after the end changes nothing.
 */
#include "net/one_shot_request.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

namespace orlavo::net {

using indexnow::NetworkFault;

// m_reader is built from m_method, which is declared before it and so already holds the moved-in
// method when the reader is made.
OneShotRequest::OneShotRequest(QByteArray method, indexnow::Url url, indexnow::HeaderLines headers, QByteArray body,
                               std::size_t maxBody, TimeLimits limits, QObject* parent)
    : QObject(parent)
    , m_method(std::move(method))
    , m_url(std::move(url))
    , m_headers(std::move(headers))
    , m_body(std::move(body))
    , m_limits(limits)
    , m_reader(maxBody, m_method == "HEAD")
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The limit named follows m_sent: the connect limit before the request went out, the read
        // limit after. Division rounds down, so 1500 ms shows as 1 second.
        timedOut(tr("no answer within %1 seconds").arg((m_sent ? m_limits.readMs : m_limits.connectMs) / 1000));
    });
    m_deadline.setSingleShot(true);
    // Started once and never rearmed, so it ends the request even while a server keeps sending.
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { timedOut(tr("the answer did not end within %1 seconds").arg(m_limits.totalMs / 1000)); });
}

void OneShotRequest::send(QByteArray method, indexnow::Url url, indexnow::HeaderLines headers, QByteArray body,
                          std::size_t maxBody, TimeLimits limits, QObject* owner,
                          std::function<void(const HttpResult&)> done)
{
    // Parented to owner: deleting owner deletes the request and its socket, and the connection
    // below then never calls done.
    auto* request = new OneShotRequest(std::move(method), std::move(url), std::move(headers), std::move(body),
                                       maxBody, limits, owner);
    connect(request, &OneShotRequest::finished, owner, [request, done = std::move(done)](const HttpResult& r) {
        request->deleteLater();
        done(r);
    });
    request->start();
}

void OneShotRequest::start()
{
    m_deadline.start(m_limits.totalMs);
    // Built with body length 0 only to learn whether the header lines can be sent; an empty result
    // means a line was refused. sendRequest builds the real head with the body's length.
    if (indexnow::requestHead(m_method.toStdString(), m_url, m_headers, 0).empty()) {
        // Answer later, as every other ending does.
        QTimer::singleShot(0, this, [this] { fail(NetworkFault::Other, tr("the request has a damaged header line")); });
        return;
    }
    const bool tls = m_url.scheme == "https";
    QString host = QString::fromStdString(m_url.hostName);
    // "[::1]" becomes "::1", because the socket takes an IPv6 address without brackets.
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    const auto port = static_cast<quint16>(m_url.port);
    m_socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    // A local proxy setting must not see the key or the addresses.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::readyRead, this, &OneShotRequest::read);
    connect(m_socket, &QTcpSocket::disconnected, this, &OneShotRequest::onDisconnected);
    // A server closing the connection is how an answer without a length ends, so it takes the
    // disconnected path. Every other error ends the request with no status.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        switch (e) {
        case QAbstractSocket::RemoteHostClosedError:
            onDisconnected();
            return;
        case QAbstractSocket::HostNotFoundError:
            fail(NetworkFault::HostNotFound, m_socket->errorString());
            return;
        case QAbstractSocket::ConnectionRefusedError:
            fail(NetworkFault::Refused, m_socket->errorString());
            return;
        case QAbstractSocket::SslHandshakeFailedError:
            fail(NetworkFault::Certificate, m_socket->errorString());
            return;
        default:
            fail(NetworkFault::Other, m_socket->errorString());
        }
    });
    m_timer.start(m_limits.connectMs);
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket)) {
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& e : errors)
                texts << e.errorString();
            fail(NetworkFault::Certificate, texts.join(QStringLiteral("; ")));
        });
        connect(ssl, &QSslSocket::encrypted, this, &OneShotRequest::sendRequest);
        ssl->connectToHostEncrypted(host, port);
    } else {
        connect(m_socket, &QTcpSocket::connected, this, &OneShotRequest::sendRequest);
        m_socket->connectToHost(host, port);
    }
}

void OneShotRequest::sendRequest()
{
    const std::string head
        = indexnow::requestHead(m_method.toStdString(), m_url, m_headers, static_cast<std::size_t>(m_body.size()));
    m_socket->write(head.data(), static_cast<qint64>(head.size()));
    m_socket->write(m_body);
    m_sent = true;
    m_timer.start(m_limits.readMs);
}

void OneShotRequest::read()
{
    if (m_done)
        return;
    // Rearmed on every chunk, so readMs bounds each pause between chunks; only m_deadline bounds
    // the whole answer.
    m_timer.start(m_limits.readMs);
    const QByteArray bytes = m_socket->readAll();
    m_reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!m_reader.problem().empty())
        fail(NetworkFault::Other, QString::fromStdString(m_reader.problem()));
    else if (m_reader.complete())
        finish();
}

void OneShotRequest::onDisconnected()
{
    if (m_done)
        return;
    // Bytes may still be buffered when the disconnect is seen. They are read first, and read may
    // end the request itself, hence the second check.
    if (m_socket->bytesAvailable() > 0)
        read();
    if (m_done)
        return;
    // An answer whose head was read still counts: its status and whatever body came are kept.
    if (m_reader.endOfStream() || m_reader.headRead())
        finish();
    else
        fail(NetworkFault::Other, m_sent ? tr("the connection closed before an answer came")
                                         : tr("the connection closed before the request was sent"));
}

void OneShotRequest::timedOut(const QString& text)
{
    if (m_done)
        return;
    // Before the head nothing worth keeping has come, so the timeout ends the request with no
    // status.
    if (!m_reader.headRead()) {
        fail(NetworkFault::Timeout, text);
        return;
    }
    // What came is still worth reading (a page's head, an error's status).
    m_result.fault = NetworkFault::Timeout;
    m_result.faultText = text;
    finish();
}

void OneShotRequest::fail(NetworkFault fault, const QString& text)
{
    if (m_done)
        return;
    m_result.fault = fault;
    m_result.faultText = text;
    m_result.status = 0;
    m_done = true;
    m_timer.stop();
    m_deadline.stop();
    // m_socket is still null when the damaged-header case fails before a socket was made.
    if (m_socket)
        m_socket->abort();
    emit finished(m_result);
}

// Has no m_done check of its own: read, onDisconnected and timedOut each reach it only while
// m_done is false.
void OneShotRequest::finish()
{
    m_done = true;
    m_timer.stop();
    m_deadline.stop();
    const indexnow::HttpAnswer& a = m_reader.answer();
    m_result.status = a.status;
    m_result.headers = a.headers;
    m_result.body = QByteArray::fromStdString(a.body);
    // A timeout after the head also marks the body cut, since it may be incomplete.
    m_result.bodyCut = a.bodyCut || m_result.fault == NetworkFault::Timeout;
    m_result.closedEarly = a.closedEarly;
    m_result.contentType = QString::fromStdString(a.contentType);
    m_result.location = QString::fromStdString(a.location);
    m_result.retryAfter = QString::fromStdString(a.retryAfter);
    m_result.finalUrl = QUrl(QString::fromStdString(m_url.text));
    m_socket->abort();
    emit finished(m_result);
}

} // namespace orlavo::net
