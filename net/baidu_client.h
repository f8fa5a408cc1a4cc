#pragma once

#include "core/engines/baidu.h"
#include "net/engine_client.h"

namespace orlavo::net {

// Baidu's URL submission for one site with the platform's token: over
// https, and over plain http only where https cannot be reached and the
// user allowed it for the site.
class BaiduClient : public EngineClient
{
    Q_OBJECT
public:
    BaiduClient(engines::BaiduEndpoints endpoints, HttpClient& http, std::string token, std::string site,
                std::function<engines::Seconds()> now, bool plainHttpAllowed = false, QObject* parent = nullptr);

    engines::Engine engine() const override { return engines::Engine::Baidu; }
    std::size_t batchSize() const override { return engines::BaiduBatchSize; }
    void submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done) override;

private:
    void send(const std::string& endpoint, const std::vector<std::string>& urls,
              std::function<void(const EngineAnswer&)> answered);

    engines::BaiduEndpoints m_endpoints;
    HttpClient& m_http;
    std::string m_token;
    std::string m_site;
    std::function<engines::Seconds()> m_now;
    bool m_plainHttpAllowed = false;
};

} // namespace orlavo::net
