#include "net/http_client.h"

#include "core/indexnow/url.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

#include <memory>

namespace orlavo::net {

namespace {

constexpr int TransferTimeoutMs = 30000;
constexpr int MaxRedirects = 5;

indexnow::NetworkFault faultOf(QNetworkReply::NetworkError e)
{
    using indexnow::NetworkFault;
    switch (e) {
    case QNetworkReply::HostNotFoundError: return NetworkFault::HostNotFound;
    case QNetworkReply::SslHandshakeFailedError: return NetworkFault::Certificate;
    case QNetworkReply::ConnectionRefusedError: return NetworkFault::Refused;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return NetworkFault::Timeout;
    default: return NetworkFault::Other;
    }
}

QNetworkRequest makeRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("orlavo2000-indexnow"));
    return request;
}

} // namespace

QString transportProblem(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("%1 is not a valid address").arg(url.toString());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    QString host = url.host();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    if (scheme == QLatin1String("http") && indexnow::isLoopbackHost(host.toStdString()))
        return {};
    return QStringLiteral("%1 is not an https address; only https is used").arg(url.toString());
}

namespace {

// An address the program may not contact is answered at once, unsent.
bool answeredRefusal(const QUrl& url, const HttpClient::Done& done)
{
    const QString problem = transportProblem(url);
    if (problem.isEmpty())
        return false;
    HttpResult r;
    r.fault = indexnow::NetworkFault::Other;
    r.faultText = problem;
    done(r);
    return true;
}

} // namespace

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
{
    // A local proxy setting must not see the site's key or addresses.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

void HttpClient::get(const QUrl& url, qint64 maxBytes, Redirects redirects, Done done)
{
    if (answeredRefusal(url, done))
        return;
    QNetworkRequest request = makeRequest(url);
    if (redirects == Redirects::Follow) {
        // Each hop must itself be an address the program may contact.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(MaxRedirects);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkReply* reply = m_manager.get(request);
    if (redirects == Redirects::Follow) {
        connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
            if (transportProblem(to).isEmpty())
                emit reply->redirectAllowed();
            else
                reply->abort();
        });
    }
    watch(reply, maxBytes, std::move(done));
}

void HttpClient::postJson(const QUrl& url, const QByteArray& body, qint64 maxBytes, Done done)
{
    if (answeredRefusal(url, done))
        return;
    QNetworkRequest request = makeRequest(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    watch(m_manager.post(request, body), maxBytes, std::move(done));
}

void HttpClient::send(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
                      qint64 maxBytes, Done done)
{
    if (answeredRefusal(url, done))
        return;
    QNetworkRequest request = makeRequest(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    watch(m_manager.sendCustomRequest(request, method, body), maxBytes, std::move(done));
}

void HttpClient::watch(QNetworkReply* reply, qint64 maxBytes, Done done)
{
    auto result = std::make_shared<HttpResult>();
    connect(reply, &QNetworkReply::sslErrors, reply, [result](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        result->faultText = texts.join(QStringLiteral("; "));
        result->fault = indexnow::NetworkFault::Certificate;
    });
    // Reads what arrived, up to the bound; more than that ends the transfer.
    const auto drain = [reply, result, maxBytes] {
        if (result->bodyCut)
            return;
        const qint64 room = maxBytes - result->body.size();
        if (room > 0)
            result->body += reply->read(room);
        if (reply->bytesAvailable() > 0) {
            result->bodyCut = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, drain);
    connect(reply, &QNetworkReply::finished, reply, [reply, result, drain, done = std::move(done)] {
        reply->deleteLater();
        drain();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && (!result->bodyCut || status.toInt() != 0)) {
            result->status = status.toInt();
            result->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            result->location = QString::fromUtf8(reply->rawHeader("Location"));
            result->retryAfter = QString::fromLatin1(reply->rawHeader("Retry-After"));
            result->fault = indexnow::NetworkFault::None;
        } else if (result->fault != indexnow::NetworkFault::Certificate) {
            result->fault = faultOf(reply->error());
            result->faultText = reply->errorString();
        }
        done(*result);
    });
}

} // namespace orlavo::net
