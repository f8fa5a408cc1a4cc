#pragma once

#include "core/indexnow/key_file_check.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orlavo::net {

// What came back for one request; status 0 when no answer came.
struct HttpResult
{
    indexnow::NetworkFault fault = indexnow::NetworkFault::None;
    QString faultText;
    int status = 0;
    QByteArray body;     // at most the bound the caller gave
    bool bodyCut = false;
    QString contentType;
    QString location;    // of a redirect not followed
    QString retryAfter;
};

// Why the program will not contact the address: only https, and plain http
// only for a loopback host; empty when it may.
QString transportProblem(const QUrl& url);

// One GET or POST at a time per call, answers bounded in size, a redirect
// followed only where the caller allows it.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const HttpResult&)>;
    enum class Redirects { Report, Follow };

    explicit HttpClient(QObject* parent = nullptr);

    void get(const QUrl& url, qint64 maxBytes, Redirects redirects, Done done);
    void postJson(const QUrl& url, const QByteArray& body, qint64 maxBytes, Done done);
    // Any method with the caller's headers; a redirect is reported, never
    // followed, so the headers reach no other address.
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    void send(const QByteArray& method, const QUrl& url, const Headers& headers, const QByteArray& body,
              qint64 maxBytes, Done done);

private:
    void watch(class QNetworkReply* reply, qint64 maxBytes, Done done);

    QNetworkAccessManager m_manager;
};

} // namespace orlavo::net
