/*
 * Sends one request to an engine and reads its answer. sendToEngine bounds the body at
 * MaxAnswerSize and copies the raw result into an EngineAnswer. It then lets the engine's judge
 * turn that answer into a verdict.
 */
#include "net/engine_client.h"

namespace orlavo::net {

engines::Verdict unreadableAnswer(engines::Engine engine)
{
    engines::Verdict v;
    v.outcome = engines::Outcome::Refused;
    v.message = std::string(engines::engineTitle(engine)) + "'s answer could not be read: try again later";
    return v;
}

void sendToEngine(HttpClient& http, engines::Engine engine, const QByteArray& method, const std::string& address,
                  const HttpClient::Headers& headers, const QByteArray& body, Judge judge,
                  std::function<engines::Seconds()> now, std::function<void(const EngineAnswer&)> done)
{
    http.send(method, QUrl(QString::fromStdString(address), QUrl::StrictMode), headers, body,
              static_cast<qint64>(engines::MaxAnswerSize),
              [engine, judge = std::move(judge), now = std::move(now), done = std::move(done)](const HttpResult& r) {
                  EngineAnswer a;
                  a.status = r.status;
                  a.fault = r.fault;
                  a.faultText = r.faultText.toStdString();
                  a.body = r.body.toStdString();
                  // now() is read when the answer comes, so the judge reads the answer against the
                  // time it arrived.
                  a.verdict = judge(r.status, a.body, r.retryAfter.toStdString(), r.faultText.toStdString(), now());
                  // A body cut off while the judge found it good becomes a refusal. closedEarly or
                  // a network fault means the answer was cut short; otherwise it outgrew the
                  // bound.
                  if (r.bodyCut && a.verdict.outcome == engines::Outcome::Done) {
                      // Sent and answered: whether it was taken cannot be told, so it is not sent again by itself.
                      a.verdict.outcome = engines::Outcome::Refused;
                      a.verdict.message = std::string(engines::engineTitle(engine))
                          + (r.closedEarly || r.fault != indexnow::NetworkFault::None
                                 ? "'s answer was cut short"
                                 : "'s answer was too large to read")
                          + ": what it took is not known";
                  }
                  done(a);
              });
}

} // namespace orlavo::net
