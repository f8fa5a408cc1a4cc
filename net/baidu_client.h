#pragma once

#include "core/engines/baidu.h"
#include "net/engine_client.h"

namespace orlavo::net {

// Baidu's URL submission for one site with the platform's token.
class BaiduClient : public EngineClient
{
    Q_OBJECT
public:
    BaiduClient(engines::BaiduEndpoints endpoints, HttpClient& http, std::string token, std::string site,
                std::function<engines::Seconds()> now, QObject* parent = nullptr);

    engines::Engine engine() const override { return engines::Engine::Baidu; }
    std::size_t batchSize() const override { return engines::BaiduBatchSize; }
    void submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done) override;

private:
    engines::BaiduEndpoints m_endpoints;
    HttpClient& m_http;
    std::string m_token;
    std::string m_site;
    std::function<engines::Seconds()> m_now;
};

} // namespace orlavo::net
