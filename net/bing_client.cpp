/*
 * Talks to Bing's submission API for one site under its key. submit posts a JSON batch, while
 * quota and urlInfo fetch readings. Every call goes through sendToEngine with bingVerdict. submit
 * reads the answer itself, whereas quota and urlInfo hand the body to readAnswer with the matching
 * parser.
 */
#include "net/bing_client.h"

namespace orlavo::net {

using namespace orlavo::engines;

BingClient::BingClient(BingEndpoints endpoints, HttpClient& http, std::string key, std::string siteUrl,
                       std::function<Seconds()> now, QObject* parent)
    : EngineClient(parent)
    , m_endpoints(std::move(endpoints))
    , m_http(http)
    , m_key(std::move(key))
    , m_siteUrl(std::move(siteUrl))
    , m_now(std::move(now))
{
}

void BingClient::submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done)
{
    sendToEngine(m_http, Engine::Bing, "POST", bingSubmitAddress(m_endpoints, m_key),
                 {{"Content-Type", "application/json; charset=utf-8"}},
                 QByteArray::fromStdString(bingSubmitBody(m_siteUrl, urls)), bingVerdict, m_now,
                 [urls, done = std::move(done)](const EngineAnswer& a) {
                     EngineReply reply;
                     reply.verdict = a.verdict;
                     reply.status = a.status;
                     // Bing takes or refuses the batch whole.
                     for (const std::string& u : urls) {
                         SentAddress s{u, std::nullopt, {}};
                         // A Done answer with a status marks every address accepted. A refusal
                         // with a status marks each one refused with the verdict's message.
                         // Anything else, such as no answer (status 0), leaves accepted unset.
                         if (a.status != 0 && a.verdict.outcome == Outcome::Done)
                             s.accepted = true;
                         else if (a.verdict.outcome == Outcome::Refused && a.status != 0) {
                             s.accepted = false;
                             s.refusal = a.verdict.message;
                         }
                         reply.addresses.push_back(std::move(s));
                     }
                     done(reply);
                 });
}

void BingClient::quota(std::function<void(const Verdict&, const std::optional<BingQuota>&)> done)
{
    // The quota request carries no headers and no body, with the key and site put in the address
    // by bingQuotaAddress.
    sendToEngine(m_http, Engine::Bing, "GET", bingQuotaAddress(m_endpoints, m_key, m_siteUrl), {}, {}, bingVerdict,
                 m_now, readAnswer(Engine::Bing, parseBingQuota, std::move(done)));
}

void BingClient::urlInfo(const std::string& url,
                         std::function<void(const Verdict&, const std::optional<BingUrlInfo>&)> done)
{
    // Same shape as quota, with the asked-about address added to the request address.
    sendToEngine(m_http, Engine::Bing, "GET", bingUrlInfoAddress(m_endpoints, m_key, m_siteUrl, url), {}, {},
                 bingVerdict, m_now, readAnswer(Engine::Bing, parseBingUrlInfo, std::move(done)));
}

} // namespace orlavo::net
