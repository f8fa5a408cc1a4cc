#pragma once

#include "core/engines/yandex.h"
#include "net/engine_client.h"

#include <QString>

namespace orlavo::net {

// Yandex Webmaster API v4 calls with the user's own OAuth app: the refresh
// token gives an access token (kept in memory only) and the user id; then
// one site (host id) is worked on.
class YandexClient : public EngineClient
{
    Q_OBJECT
public:
    YandexClient(engines::YandexEndpoints endpoints, HttpClient& http, std::function<engines::Seconds()> now,
                 QObject* parent = nullptr);

    engines::Engine engine() const override { return engines::Engine::Yandex; }
    // The re-crawl queue takes one page a request.
    std::size_t batchSize() const override { return 1; }
    void submit(const std::vector<std::string>& urls, std::function<void(const EngineReply&)> done) override;

    using Said = std::function<void(const engines::Verdict&)>;
    // The code the consent page showed, for tokens; the sign-in to keep comes back.
    void exchangeCode(const engines::YandexClient& app, const std::string& code,
                      std::function<void(const engines::Verdict&, const std::optional<engines::YandexSignIn>&)> done);
    // An access token from the kept sign-in, then the user id.
    void start(const engines::YandexSignIn& signIn, Said done);
    // A refresh token Yandex sent in place of the kept one, to keep instead; empty when none.
    const std::string& renewedRefreshToken() const { return m_renewed; }
    long long userId() const { return m_userId; }

    void setHost(std::string hostId) { m_hostId = std::move(hostId); }
    const std::string& host() const { return m_hostId; }
    void hosts(std::function<void(const engines::Verdict&, const std::optional<std::vector<engines::YandexHost>>&)> done);
    void quota(std::function<void(const engines::Verdict&, const std::optional<engines::YandexQuota>&)> done);
    void task(const std::string& taskId,
              std::function<void(const engines::Verdict&, const std::optional<engines::YandexTask>&)> done);

private:
    void token(const std::string& body, std::function<void(const engines::Verdict&, const google::TokenAnswer&)> done);
    HttpClient::Headers headers(bool json = false) const;

    engines::YandexEndpoints m_endpoints;
    HttpClient& m_http;
    std::function<engines::Seconds()> m_now;
    std::string m_access;
    std::string m_renewed;
    long long m_userId = 0;
    std::string m_hostId;
};

} // namespace orlavo::net
