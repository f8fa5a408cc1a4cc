#pragma once

#include "core/indexnow/http_answer.h"
#include "core/indexnow/key_file_check.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orlavo::net {

// What came back for one request; status 0 when no answer came. A status
// with fault Timeout: the head came but the answer did not end in time.
struct HttpResult
{
    indexnow::NetworkFault fault = indexnow::NetworkFault::None;
    QString faultText;
    int status = 0;
    indexnow::HeaderLines headers; // every line apart (the one-shot request only)
    QByteArray body;     // at most the bound the caller gave
    bool bodyCut = false;
    bool closedEarly = false; // bodyCut because the connection closed before the body was whole
    QString contentType;
    QString location;    // of a redirect not followed
    QString retryAfter;
    QUrl finalUrl;       // where the answer came from, after redirects
};

// How long each network step may take: connecting (name lookup and TLS
// included), then each wait for more of the answer, and the whole request,
// so that an answer trickling in cannot hold it for ever.
struct TimeLimits
{
    int connectMs = 15000;
    int readMs = 30000;
    int totalMs = 60000;
};

// Why the program will not fetch a public file (sitemap, key file) from the
// address: http and https, on any host; empty when it may.
QString fetchProblem(const QUrl& url);

// GETs of public files and POSTs to an endpoint, answers bounded in size,
// every step under a time limit, a redirect followed only where the caller
// allows it. A POST goes out once: it is never sent again by itself, not even
// when the connection drops before the answer.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const HttpResult&)>;
    enum class Redirects { Report, Follow };

    explicit HttpClient(QObject* parent = nullptr);

    void setTimeLimits(TimeLimits limits) { m_limits = limits; }
    TimeLimits timeLimits() const { return m_limits; }
    // Who the GETs of public files say they are: the site check's loads
    // name the site check, as its other requests do.
    void setUserAgent(QByteArray agent) { m_userAgent = std::move(agent); }

    // Answers later, never before this returns.
    void get(const QUrl& url, qint64 maxBytes, Redirects redirects, Done done);
    // endpoint: an address endpointProblem accepts; refused unsent otherwise.
    void postJson(const std::string& endpoint, const QByteArray& body, qint64 maxBytes, Done done);
    // Any method with the caller's header lines (credentials among them),
    // sent once on a connection of its own (OneShotRequest): https only,
    // plain http only to a loopback host; a redirect is reported, never
    // followed, so the headers reach no other address.
    using Headers = indexnow::HeaderLines;
    void send(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
              qint64 maxBytes, Done done);

private:
    void watch(class QNetworkReply* reply, qint64 maxBytes, Done done);
    void answerLater(HttpResult result, Done done);

    QNetworkAccessManager m_manager;
    TimeLimits m_limits;
    QByteArray m_userAgent = "orlavo2000-indexnow";
};

} // namespace orlavo::net
