#include "net/chain_fetch.h"

#include "core/site_check/redirects.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace orlavo::net {

namespace {

std::string durationText(int ms)
{
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

} // namespace

ChainFetch::ChainFetch(QNetworkAccessManager& manager, std::string address, FetchLimits limits, BodyWanted wanted,
                       QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_fetched{std::move(address)}
    , m_limits(std::move(limits))
    , m_wanted(std::move(wanted))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        // What came of a wanted body is kept: its head may already decide.
        if (m_reading)
            onReadyRead();
        stopTransfer();
    });
}

ChainFetch::~ChainFetch()
{
    if (m_reply) {
        m_reply->disconnect(this);
        stopTransfer();
        m_reply->deleteLater();
    }
}

void ChainFetch::stopTransfer()
{
    // A finished reply has nothing left to stop; and aborting from inside
    // one of its own signals upsets Qt's bookkeeping, so it waits a turn.
    if (m_reply && !m_reply->isFinished())
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void ChainFetch::send()
{
    QNetworkRequest request(QUrl::fromEncoded(QByteArray::fromStdString(address())));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_limits.userAgent);
    // The overall limit below ends it; Qt's own must not come first.
    request.setTransferTimeout(m_limits.timeoutMs + 1000);
    m_timedOut = false;
    m_enough = false;
    m_reading = false;
    m_result.body.clear();
    m_result.bodyCut = false;
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ChainFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChainFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ChainFetch::onFinished);
    m_timer.start(m_limits.timeoutMs);
}

void ChainFetch::refuse(std::string why)
{
    m_result.failure = std::move(why);
    m_result.failureIsTemporary = false;
    finish();
}

void ChainFetch::onMetaData()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (status == 0)
        return;
    // A redirect, an error or a body not wanted: the headers are all there is to know.
    m_reading = status >= 200 && status < 300 && m_wanted(type);
    m_enough = !m_reading;
}

void ChainFetch::onReadyRead()
{
    if (m_enough) {
        stopTransfer();
        return;
    }
    const qint64 room = m_limits.maxBodyBytes - m_result.body.size();
    if (room > 0)
        m_result.body += m_reply->read(room);
    if (m_reply->bytesAvailable() > 0) {
        m_result.bodyCut = true;
        m_enough = true;
        stopTransfer();
    }
}

void ChainFetch::onFinished()
{
    m_timer.stop();
    if (!m_enough && !m_timedOut)
        onReadyRead();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::string timeLimit = "no complete answer within " + durationText(m_limits.timeoutMs);
    const bool cutByTime = m_timedOut && m_reading;
    const bool complete = reply->error() == QNetworkReply::NoError || m_enough || cutByTime;
    if (!status.isValid() || !complete) {
        m_result.failure = m_timedOut ? timeLimit : reply->errorString().toStdString();
        m_result.failureIsTemporary = true;
        if (status.isValid())
            m_result.chain.push_back({address(), status.toInt()});
        return finish();
    }
    m_result.chain.push_back({address(), status.toInt()});
    if (site_check::isRedirectStatus(status.toInt())) {
        const site_check::RedirectStep step =
            site_check::followRedirect(m_fetched, reply->rawHeader("Location").toStdString());
        if (!step.next)
            return refuse(step.problem);
        m_fetched.push_back(*step.next);
        emit redirected();
        return;
    }
    if (cutByTime) {
        m_result.bodyCut = true;
        m_result.unfinished = timeLimit;
    }
    m_result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        if (name.compare("X-Robots-Tag", Qt::CaseInsensitive) == 0)
            m_result.robotsTags.push_back(value.toStdString());
        else if (name.compare("Link", Qt::CaseInsensitive) == 0)
            m_result.links.push_back(value.toStdString());
    }
    finish();
}

void ChainFetch::finish() { emit done(); }

} // namespace orlavo::net
