/*
 * Carries the program's HTTP requests along two paths. get uses the QNetworkAccessManager with the
 * proxy turned off, and watch bounds the answer's size and time and vets each redirect. postJson
 * and send go out through OneShotRequest with this client's TimeLimits. Every path answers through
 * a Done callback with an HttpResult. A request refused before sending is answered through
 * answerLater on a later event-loop turn, so no caller ever gets its answer before its call
 * returns.
 */
#include "net/http_client.h"

#include "core/indexnow/endpoints.h"
#include "core/indexnow/url.h"
#include "net/one_shot_request.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <memory>

namespace orlavo::net {

namespace {

// The most hops a followed GET may take, set with setMaximumRedirectsAllowed.
constexpr int MaxRedirects = 5;

// Only four Qt errors have their own fault. Every other error becomes Other, including the
// cancellation caused by abort().
indexnow::NetworkFault faultOf(QNetworkReply::NetworkError e)
{
    using indexnow::NetworkFault;
    switch (e) {
    case QNetworkReply::HostNotFoundError: return NetworkFault::HostNotFound;
    case QNetworkReply::SslHandshakeFailedError: return NetworkFault::Certificate;
    case QNetworkReply::ConnectionRefusedError: return NetworkFault::Refused;
    case QNetworkReply::TimeoutError: return NetworkFault::Timeout;
    default: return NetworkFault::Other;
    }
}

// A result with status 0, meaning no answer came, with the reason in faultText.
HttpResult refusal(const QString& problem)
{
    HttpResult r;
    r.fault = indexnow::NetworkFault::Other;
    r.faultText = problem;
    return r;
}

} // namespace

// Checks the encoded address through indexnow::checkUrl. It returns empty when a Url came back,
// and otherwise "<address> is <problem>", with any password left out of the shown address.
QString fetchProblem(const QUrl& url)
{
    const QByteArray text = url.toEncoded();
    const indexnow::UrlCheck check = indexnow::checkUrl(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (check.url)
        return {};
    return QStringLiteral("%1 is %2").arg(url.toDisplayString(QUrl::RemovePassword), QString::fromStdString(check.problem));
}

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
{
    // A local proxy setting must not see the site's key or addresses.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

// The callback runs from the event loop with this client as context, so it never runs if the
// client is destroyed first.
void HttpClient::answerLater(HttpResult result, Done done)
{
    // Callers connect to what the answer triggers after they call: never
    // answer before they return.
    QTimer::singleShot(0, this, [result = std::move(result), done = std::move(done)] { done(result); });
}

// With Follow, Qt emits redirected and waits for redirectAllowed, which watch emits only after
// fetchProblem accepts the target. With Report, a 3xx is the answer, and its Location is recorded.
void HttpClient::get(const QUrl& url, qint64 maxBytes, Redirects redirects, Done done)
{
    if (const QString problem = fetchProblem(url); !problem.isEmpty()) {
        answerLater(refusal(problem), std::move(done));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    if (redirects == Redirects::Follow) {
        // Each hop must itself be an address the program may fetch.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(MaxRedirects);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    watch(m_manager.get(request), maxBytes, std::move(done));
}

void HttpClient::postJson(const std::string& endpoint, const QByteArray& body, qint64 maxBytes, Done done)
{
    if (const std::string problem = indexnow::endpointProblem(endpoint); !problem.empty()) {
        answerLater(refusal(QString::fromStdString(problem)), std::move(done));
        return;
    }
    // endpointProblem accepted the endpoint just above, and the url is dereferenced on that basis.
    OneShotRequest::send("POST", *indexnow::checkUrl(endpoint).url,
                         {{"User-Agent", "orlavo2000-indexnow"},
                          {"Accept", "*/*"},
                          {"Content-Type", "application/json; charset=utf-8"}},
                         body, static_cast<std::size_t>(maxBytes), m_limits, this, std::move(done));
}

void HttpClient::send(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
                      qint64 maxBytes, Done done)
{
    const QByteArray text = url.toEncoded();
    const indexnow::UrlCheck check = indexnow::checkUrl(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    // Plain http is allowed only to a loopback host. Every other scheme is answered with a refusal
    // and nothing is sent.
    if (!check.url || (check.url->scheme != "https" && !indexnow::isLoopbackHost(check.url->hostName))) {
        answerLater(refusal(QStringLiteral("%1 is not an https address; credentials go over https only")
                                .arg(url.toDisplayString(QUrl::RemovePassword))),
                    std::move(done));
        return;
    }
    // The default User-Agent and Accept lines come first, and the caller's lines follow in their
    // own order.
    Headers lines = {{"User-Agent", "orlavo2000"}, {"Accept", "application/json"}};
    lines.insert(lines.end(), headers.begin(), headers.end());
    OneShotRequest::send(method, *check.url, std::move(lines), body, static_cast<std::size_t>(maxBytes), m_limits, this,
                         std::move(done));
}

// All the lambdas share one HttpResult through a shared_ptr; it is handed to done once, when
// finished fires. The timer is a child of the reply and goes with it. The connect limit applies
// until requestSent, and after that each sign of progress restarts the read limit. With the
// defaults, that is 15 s to get the request out, then up to 30 s between pieces of the answer.
void HttpClient::watch(QNetworkReply* reply, qint64 maxBytes, Done done)
{
    auto result = std::make_shared<HttpResult>();
    // One timer for every step: the connect limit until the request is out,
    // then the read limit for each wait for more of the answer.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->start(m_limits.connectMs);
    const int readMs = m_limits.readMs;
    const auto progressed = [timer, readMs] { timer->start(readMs); };
    connect(reply, &QNetworkReply::requestSent, timer, progressed);
    connect(reply, &QNetworkReply::metaDataChanged, timer, progressed);
    connect(reply, &QNetworkReply::redirected, timer, progressed);
    // The fault is set before abort(), so the finished handler finds it already recorded. The
    // message uses the "sent" property to tell which limit ran out.
    connect(timer, &QTimer::timeout, reply, [reply, result, timer, this] {
        result->fault = indexnow::NetworkFault::Timeout;
        result->faultText = tr("no answer within %1 seconds").arg(
            (reply->property("sent").toBool() ? m_limits.readMs : m_limits.connectMs) / 1000);
        timer->stop();
        reply->abort();
    });
    connect(reply, &QNetworkReply::requestSent, reply, [reply] { reply->setProperty("sent", true); });

    // The allowance is emitted only when the hop is an address the program may fetch. Otherwise
    // the reason is recorded and the transfer aborted.
    connect(reply, &QNetworkReply::redirected, reply, [reply, result](const QUrl& to) {
        const QString problem = fetchProblem(to);
        if (problem.isEmpty()) {
            emit reply->redirectAllowed();
            return;
        }
        result->fault = indexnow::NetworkFault::Other;
        result->faultText = tr("redirected to %1, which is not fetched: %2")
                                .arg(to.toDisplayString(QUrl::RemovePassword), problem);
        reply->abort();
    });
    // The errors are only recorded, not ignored, so the handshake still fails and finished reports
    // the Certificate fault with these texts.
    connect(reply, &QNetworkReply::sslErrors, reply, [result](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        result->faultText = texts.join(QStringLiteral("; "));
        result->fault = indexnow::NetworkFault::Certificate;
    });
    // Reads what arrived, up to the bound; more than that ends the transfer.
    const auto drain = [reply, result, maxBytes, progressed] {
        progressed();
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
    // Data still buffered when the reply ends is read here. A status is kept when one came and
    // there was either no fault or only a size cut, and keeping it clears the fault. Otherwise, a
    // fault already recorded stands; if none was recorded, Qt's error is mapped.
    connect(reply, &QNetworkReply::finished, reply, [reply, result, timer, drain, done = std::move(done)] {
        timer->stop();
        reply->deleteLater();
        if (!result->bodyCut && reply->isOpen())
            drain();
        result->finalUrl = reply->url();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 0
            && (result->fault == indexnow::NetworkFault::None || result->bodyCut)) {
            result->status = status.toInt();
            result->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            result->location = QString::fromUtf8(reply->rawHeader("Location"));
            result->retryAfter = QString::fromLatin1(reply->rawHeader("Retry-After"));
            result->fault = indexnow::NetworkFault::None;
            result->faultText.clear();
        } else if (result->fault == indexnow::NetworkFault::None) {
            result->fault = faultOf(reply->error());
            result->faultText = reply->errorString();
        }
        done(*result);
    });
}

} // namespace orlavo::net
