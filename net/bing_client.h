/*
 * Declares the Bing client for one site. It submits batches of at most BingBatchSize addresses. It
 * can also ask for the site's quota and for one page's facts, and each of these answers through a
 * callback with a verdict and, on success, a value.
 */
#pragma once

#include "core/engines/bing.h"
#include "net/engine_client.h"

namespace orlavo::net {

// Bing Webmaster API calls for one site with the user's API key.
class BingClient : public EngineClient
{
    Q_OBJECT
public:
    BingClient(engines::BingEndpoints endpoints, HttpClient& http, std::string key, std::string siteUrl,
               std::function<engines::Seconds()> now, QObject* parent = nullptr);

    engines::Engine engine() const override { return engines::Engine::Bing; }
    std::size_t batchSize() const override { return engines::BingBatchSize; }
    void submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done) override;

    void quota(std::function<void(const engines::Verdict&, const std::optional<engines::BingQuota>&)> done);
    void urlInfo(const std::string& url,
                 std::function<void(const engines::Verdict&, const std::optional<engines::BingUrlInfo>&)> done);

private:
    engines::BingEndpoints m_endpoints;
    // Held by reference, so the HttpClient must outlive this client.
    HttpClient& m_http;
    std::string m_key;
    std::string m_siteUrl;
    std::function<engines::Seconds()> m_now;
};

} // namespace orlavo::net
