/*
 * Submits addresses to Baidu for one site and turns the answer into a reply for each address.
 * submit first sends to the https endpoint. If the connection was refused or the certificate
 * failed, it resends the same batch to the plain-http endpoint when that is allowed and
 * configured; otherwise it reports that https went unanswered. The read step then parses the body
 * and marks each sent address as accepted or refused.
 */
#include "net/baidu_client.h"

#include "core/site_check/address.h"

#include <QPointer>

#include <set>

namespace orlavo::net {

using namespace orlavo::engines;

BaiduClient::BaiduClient(BaiduEndpoints endpoints, HttpClient& http, std::string token, std::string site,
                         std::function<Seconds()> now, bool plainHttpAllowed, QObject* parent)
    : EngineClient(parent)
    , m_endpoints(std::move(endpoints))
    , m_http(http)
    , m_token(std::move(token))
    , m_site(std::move(site))
    , m_now(std::move(now))
    , m_plainHttpAllowed(plainHttpAllowed)
{
}

void BaiduClient::send(const std::string& endpoint, const std::vector<std::string>& urls,
                       std::function<void(const EngineAnswer&)> answered)
{
    sendToEngine(m_http, Engine::Baidu, "POST", baiduSubmitAddress({endpoint, {}}, m_site, m_token),
                 {{"Content-Type", "text/plain"}}, QByteArray::fromStdString(baiduSubmitBody(urls)), baiduVerdict, m_now,
                 std::move(answered));
}

void BaiduClient::submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done)
{
    // urls is captured by value so that the reply lists exactly the addresses sent, in their
    // order.
    auto read = [urls, done = std::move(done)](const EngineAnswer& a) {
        EngineReply reply;
        reply.verdict = a.verdict;
        reply.status = a.status;
        std::optional<BaiduAnswer> answer;
        if (a.verdict.outcome == Outcome::Done) {
            answer = parseBaiduAnswer(a.body);
            // A Done answer whose body does not parse becomes an unreadable-answer verdict, and no
            // address is marked either way.
            if (!answer)
                reply.verdict = unreadableAnswer(Engine::Baidu);
        }
        // Baidu names the refused addresses; the others count as taken.
        std::set<std::string> notSameSite, notValid;
        if (answer) {
            for (const std::string& u : answer->notSameSite)
                notSameSite.insert(site_check::comparableAddress(u).value_or(u));
            for (const std::string& u : answer->notValid)
                notValid.insert(site_check::comparableAddress(u).value_or(u));
            reply.remaining = answer->remain;
        }
        for (const std::string& u : urls) {
            SentAddress s{u, std::nullopt, {}};
            // Both the sent addresses and Baidu's lists are keyed through comparableAddress,
            // falling back to the raw text, so the two are matched alike.
            const std::string key = site_check::comparableAddress(u).value_or(u);
            if (answer) {
                s.accepted = !notSameSite.count(key) && !notValid.count(key);
                if (notSameSite.count(key))
                    s.refusal = "not of the site, Baidu says";
                else if (notValid.count(key))
                    s.refusal = "not a valid address, Baidu says";
            } else if (a.status != 0 && a.verdict.outcome == Outcome::Refused) {
                // Without a parsed answer, a refusal that came with a status marks every address
                // refused with the verdict's message. A network failure (status 0) leaves accepted
                // unset.
                s.accepted = false;
                s.refusal = reply.verdict.message;
            }
            reply.addresses.push_back(std::move(s));
        }
        done(reply);
    };
    // QPointer lets the callback see that the client was destroyed before the answer came, and
    // drop it.
    send(m_endpoints.urls, urls, [self = QPointer(this), urls, read = std::move(read)](const EngineAnswer& a) mutable {
        if (!self)
            return;
        // A refused connection or a failed TLS handshake sent nothing: the
        // same request may go over plain http, if the user allowed it.
        const bool unreached = a.status == 0
            && (a.fault == indexnow::NetworkFault::Refused || a.fault == indexnow::NetworkFault::Certificate);
        if (!unreached)
            return read(a);
        if (self->m_plainHttpAllowed && !self->m_endpoints.plainUrls.empty())
            return self->send(self->m_endpoints.plainUrls, urls, std::move(read));
        // The original status and fault are kept, and only the verdict is replaced with the
        // https-unanswered one.
        EngineAnswer refused = a;
        refused.verdict = baiduHttpsUnanswered(a.faultText);
        read(refused);
    });
}

} // namespace orlavo::net
