#pragma once

#include "core/indexnow/http_answer.h"
#include "core/indexnow/url.h"
#include "net/http_client.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace orlavo::net {

// One HTTP/1.1 POST on a connection of its own, closed after the answer.
// Unlike Qt's HTTP layer, it never sends the request a second time: a
// connection that drops before the answer ends it with no status.
class SinglePost : public QObject
{
    Q_OBJECT
public:
    SinglePost(indexnow::Url url, QByteArray body, std::size_t maxBytes, TimeLimits limits,
               QObject* parent = nullptr);

    void start();

signals:
    void finished(const orlavo::net::HttpResult& result);

private:
    void sendRequest();
    void read();
    void onDisconnected();
    void fail(indexnow::NetworkFault fault, const QString& text);
    void finish();

    indexnow::Url m_url;
    QByteArray m_body;
    TimeLimits m_limits;
    indexnow::HttpAnswerReader m_reader;
    QTcpSocket* m_socket = nullptr;
    QTimer m_timer;
    bool m_sent = false;
    bool m_done = false;
    HttpResult m_result;
};

} // namespace orlavo::net
