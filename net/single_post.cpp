/*
 * Posts one JSON body over a socket of its own, in the same steps as OneShotRequest. It connects
 * (using TLS for https), writes the head and body once in sendRequest, and feeds each chunk to the
 * reader. It ends once, through fail or finish, which set m_done and emit finished. There is a
 * single timer: the connect limit first, then the read limit for each wait. It keeps no overall
 * limit and does not check the head before connecting. Its result carries the status, body and a
 * few answer fields, but no header lines.
 */
#include "net/single_post.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

namespace orlavo::net {

using indexnow::NetworkFault;

SinglePost::SinglePost(indexnow::Url url, QByteArray body, std::size_t maxBytes, TimeLimits limits,
                       QObject* parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_body(std::move(body))
    , m_limits(limits)
    , m_reader(maxBytes)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Every timeout here is a failure with no status, even when the head has already come.
        fail(NetworkFault::Timeout, tr("no answer within %1 seconds")
                                        .arg((m_sent ? m_limits.readMs : m_limits.connectMs) / 1000));
    });
}

void SinglePost::start()
{
    const bool tls = m_url.scheme == "https";
    QString host = QString::fromStdString(m_url.hostName);
    // "[::1]" becomes "::1" for the socket.
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    const auto port = static_cast<quint16>(m_url.port);
    m_socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    // A local proxy setting must not see the key or the addresses.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::readyRead, this, &SinglePost::read);
    connect(m_socket, &QTcpSocket::disconnected, this, &SinglePost::onDisconnected);
    // A remote close is treated as the end of an answer sent without a length; other errors end
    // with no status.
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
    // Covers lookup, connect and any handshake; sendRequest rearms it with the read limit.
    m_timer.start(m_limits.connectMs);
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket)) {
        // Any certificate error ends the post.
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& e : errors)
                texts << e.errorString();
            fail(NetworkFault::Certificate, texts.join(QStringLiteral("; ")));
        });
        connect(ssl, &QSslSocket::encrypted, this, &SinglePost::sendRequest);
        ssl->connectToHostEncrypted(host, port);
    } else {
        connect(m_socket, &QTcpSocket::connected, this, &SinglePost::sendRequest);
        m_socket->connectToHost(host, port);
    }
}

void SinglePost::sendRequest()
{
    // Content-Length is taken from m_body's size, and m_body is then written as it is.
    const std::string head = indexnow::postHead(m_url, static_cast<std::size_t>(m_body.size()),
                                                "application/json; charset=utf-8");
    m_socket->write(head.data(), static_cast<qint64>(head.size()));
    m_socket->write(m_body);
    m_sent = true;
    m_timer.start(m_limits.readMs);
}

void SinglePost::read()
{
    if (m_done)
        return;
    // readMs bounds each pause between chunks, not the whole answer.
    m_timer.start(m_limits.readMs);
    const QByteArray bytes = m_socket->readAll();
    m_reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!m_reader.problem().empty())
        fail(NetworkFault::Other, QString::fromStdString(m_reader.problem()));
    else if (m_reader.complete())
        finish();
}

void SinglePost::onDisconnected()
{
    if (m_done)
        return;
    // Buffered bytes are read before the disconnect is judged. read may end the post itself, hence
    // the second check.
    if (m_socket->bytesAvailable() > 0)
        read();
    if (m_done)
        return;
    // An answer cut after its head still yields its status.
    if (m_reader.endOfStream() || m_reader.headRead())
        finish();
    else
        fail(NetworkFault::Other, m_sent ? tr("the connection closed before an answer came")
                                         : tr("the connection closed before the request was sent"));
}

void SinglePost::fail(NetworkFault fault, const QString& text)
{
    if (m_done)
        return;
    m_result.fault = fault;
    m_result.faultText = text;
    m_result.status = 0;
    m_done = true;
    m_timer.stop();
    // m_socket is always set here, because the timer and every socket signal start only after
    // start has made it.
    m_socket->abort();
    emit finished(m_result);
}

void SinglePost::finish()
{
    m_done = true;
    m_timer.stop();
    const indexnow::HttpAnswer& a = m_reader.answer();
    m_result.status = a.status;
    m_result.body = QByteArray::fromStdString(a.body);
    // bodyCut comes from the reader alone, as no timeout reaches finish here.
    m_result.bodyCut = a.bodyCut;
    m_result.contentType = QString::fromStdString(a.contentType);
    m_result.location = QString::fromStdString(a.location);
    m_result.retryAfter = QString::fromStdString(a.retryAfter);
    m_result.finalUrl = QUrl(QString::fromStdString(m_url.text));
    m_socket->abort();
    emit finished(m_result);
}

} // namespace orlavo::net
