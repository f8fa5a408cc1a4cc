#pragma once

#include "core/indexnow/http_answer.h"
#include "core/indexnow/url.h"
#include "net/http_client.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class QTcpSocket;

namespace orlavo::net {

// One HTTP/1.1 request on a connection of its own, closed after the answer,
// its bytes exactly as given. Unlike Qt's HTTP layer, it never sends the
// request a second time: a connection that drops before the answer ends it
// with no status. No redirect is followed (the answer's Location says where)
// and no proxy is used; https is verified as usual.
//
// Time: the connect limit until the request is out, the read limit for each
// wait for more, and the overall limit for the whole request. When a limit
// ends an answer whose head came, the result keeps its status, header lines
// and the body read so far, bodyCut set and fault Timeout.
// A body that reaches the bound ends the request with bodyCut set, no fault.
class OneShotRequest : public QObject
{
    Q_OBJECT
public:
    OneShotRequest(QByteArray method, indexnow::Url url, indexnow::HeaderLines headers, QByteArray body,
                   std::size_t maxBody, TimeLimits limits, QObject* parent = nullptr);

    // Makes a request owned by owner, starts it and calls done once with its
    // result, after this returns; deleting owner first cancels it unanswered.
    static void send(QByteArray method, indexnow::Url url, indexnow::HeaderLines headers, QByteArray body,
                     std::size_t maxBody, TimeLimits limits, QObject* owner,
                     std::function<void(const HttpResult&)> done);

    void start();

signals:
    void finished(const orlavo::net::HttpResult& result);

private:
    void sendRequest();
    void read();
    void onDisconnected();
    void timedOut(const QString& text);
    void fail(indexnow::NetworkFault fault, const QString& text);
    void finish();

    QByteArray m_method;
    indexnow::Url m_url;
    indexnow::HeaderLines m_headers;
    QByteArray m_body;
    TimeLimits m_limits;
    indexnow::HttpAnswerReader m_reader;
    QTcpSocket* m_socket = nullptr;
    QTimer m_timer;
    QTimer m_deadline;
    bool m_sent = false;
    bool m_done = false;
    HttpResult m_result;
};

} // namespace orlavo::net
