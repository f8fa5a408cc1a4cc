#pragma once

#include "core/engines/endpoints.h"
#include "net/engine_client.h"
#include "net/google_secret_store.h"
#include "net/http_client.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orlavo::store {
class Database;
}

namespace orlavo::net {

// One engine's key or sign-in, kept in a secret store, and a client for one
// site made from it. Every call answers once, possibly later.
class EngineAccount : public QObject
{
    Q_OBJECT
public:
    EngineAccount(engines::Engine engine, engines::EngineEndpoints endpoints, std::unique_ptr<SecretStore> store,
                  std::function<engines::Seconds()> now, QObject* parent = nullptr);

    engines::Engine engine() const { return m_engine; }
    QString where() const { return m_store->where(); }
    using Said = std::function<void(bool ok, const QString& message)>;

    // Whether a key or sign-in is kept; message says why not, or a store's fault.
    void kept(Said done);
    // Keeps the Bing API key or the Baidu token.
    void keep(const QString& secret, Said done);
    // Yandex: the consent page of the user's app, then the code it showed.
    std::string consentAddress(const engines::YandexClient& app) const;
    void signIn(const engines::YandexClient& app, const std::string& code, Said done);
    void forget(Said done);

    // A client for the site (the engine's name for it); for Yandex after an
    // access token and the user id came. Null with the verdict when not.
    // plainHttpAllowed: Baidu's token may go over plain http where https
    // cannot be reached (the user's leave for the site).
    void connect(const std::string& siteName,
                 std::function<void(const engines::Verdict&, EngineClient* client)> done,
                 bool plainHttpAllowed = false);
    // What today's quota still allows as the engine says (Bing, Yandex), or
    // as Baidu's last answer today said; kept in the database. nullopt when
    // not known. Needs connect first.
    void allowance(store::Database& db, const std::string& siteAddress,
                   std::function<void(const engines::Verdict&, std::optional<long long>)> done);
    // Bing: the page's facts; Yandex: its re-crawl task's state. Kept in the
    // database. Needs connect first.
    void pageStatus(store::Database& db, const std::string& address,
                    std::function<void(const engines::Verdict&)> done);

private:
    // A store's answer may come after this account is gone: it is dropped then.
    template <typename F>
    auto whileAlive(F f)
    {
        return [alive = std::weak_ptr<char>(m_alive), f = std::move(f)](const SecretStore::Result& r) {
            if (!alive.expired())
                f(r);
        };
    }

    std::shared_ptr<char> m_alive = std::make_shared<char>();
    engines::Engine m_engine;
    engines::EngineEndpoints m_endpoints;
    std::unique_ptr<SecretStore> m_store;
    std::function<engines::Seconds()> m_now;
    HttpClient m_http;
    std::unique_ptr<EngineClient> m_client;
};

// The secret, or a message saying what to do when none is kept.
QString notKeptMessage(engines::Engine engine);

} // namespace orlavo::net
