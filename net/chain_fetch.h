#pragma once

#include "core/site_check/page_verdict.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace orlavo::net {

struct HttpResult;

// What one fetch may take.
struct FetchLimits
{
    int timeoutMs = 20000;        // per request, from sending to the last byte
    qint64 maxBodyBytes = 1 << 20;
    QByteArray userAgent;
};

// The answer at the end of a redirect chain.
struct ChainResult
{
    std::vector<site_check::Hop> chain; // every answer, the final one last
    std::string failure;                // why there is no usable final answer
    bool failureIsTemporary = true;
    QByteArray body;                    // at most maxBodyBytes; empty when not wanted
    bool bodyCut = false;
    std::string unfinished;             // why the body stopped before its end (the time limit)
    QString contentType;
    std::vector<std::string> robotsTags; // X-Robots-Tag lines of the final answer, each apart
    std::vector<std::string> links;      // Link lines of the final answer, each apart
};

// A GET and its redirects, one request at a time, each on a connection of
// its own: after each redirect answer (checked, five at most, loops refused)
// it waits for its owner to send() the next hop or refuse() it. The body is
// kept only when the final answer is wanted and only up to the bound; a time
// limit reached while reading it keeps what came. Deleting it aborts the
// transfer.
class ChainFetch : public QObject
{
    Q_OBJECT
public:
    // Whether the body of a 2xx answer with this content type is wanted.
    using BodyWanted = std::function<bool(const QString& contentType)>;

    ChainFetch(std::string address, FetchLimits limits, BodyWanted wanted, QObject* parent = nullptr);

    // Where the next request goes: the address asked, then each redirect's target.
    const std::string& address() const { return m_fetched.back(); }
    // Sends the request to address(); its answer ends in redirected() or done().
    void send();
    // Ends the chain at a redirect not followed, for the reason given.
    void refuse(std::string why);
    const ChainResult& result() const { return m_result; }

signals:
    // A redirect to address(), not yet sent.
    void redirected();
    void done();

private:
    void onAnswer(const HttpResult& r);

    std::vector<std::string> m_fetched;
    FetchLimits m_limits;
    BodyWanted m_wanted;
    ChainResult m_result;
};

} // namespace orlavo::net
