#pragma once

#include "core/indexnow/answer.h"
#include "core/indexnow/key_file_check.h"
#include "core/indexnow/requests.h"
#include "core/indexnow/sitemap.h"
#include "net/http_client.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::net {

// One request of a send, as a result row shows it.
struct RequestResult
{
    std::string endpoint;
    std::string host;
    std::size_t urlCount = 0;
    bool sent = false;    // false: held back, nothing reached the endpoint
    int status = 0;
    indexnow::AnswerVerdict verdict;
    bool ready = false;   // a preview's request that a send would make
    std::size_t batch = 0; // its place among the plan's requests
    std::string body;      // a ready request's body, exactly as a send would post it
};

// Addresses to announce, each with the date its sitemap gives, if any.
struct UrlSource
{
    std::vector<std::string> urls;
    std::vector<std::optional<indexnow::Seconds>> lastModified; // empty, or one per address
    QStringList readForms; // sitemaps read: each one's address, form and count
};

struct SendChoice
{
    std::string key;
    std::string keyLocation;
    bool insist = false;      // send again within the cooldown
    bool onlyChanged = false; // leave out what is unchanged since it was received
    std::string insistHint;   // how the user insists, in the caller's terms
    // Pages the site check found not ready are left out unless this is set.
    bool includeNotReady = false;
    std::string includeNotReadyHint; // how the user includes them, in the caller's terms
};

// Checks key files, reads sitemaps and sends requests over Qt Network; every
// request sent goes into the ledger in the database, which holds the site
// check's kept results as well. One operation at a time.
class IndexNowService : public QObject
{
    Q_OBJECT
public:
    // `database` keeps the requests sent and what the site check found.
    explicit IndexNowService(store::Database& database, QObject* parent = nullptr);
    ~IndexNowService() override;

    void setClock(std::function<indexnow::Seconds()> now) { m_now = std::move(now); }
    void setTimeLimits(TimeLimits limits) { m_http.setTimeLimits(limits); }
    void setUserAgent(QByteArray agent) { m_http.setUserAgent(std::move(agent)); }

    void checkKeyFile(const QString& address, const std::string& key);
    void loadSitemap(const QString& source);
    // What the last sitemapLoaded told, handed over without a copy (a large
    // sitemap's addresses are not kept twice).
    UrlSource takeLoaded() { return std::move(m_loaded); }

    // Checks and splits the addresses, leaving out those the ledger holds
    // back, and those the site check found not ready unless the choice
    // includes them. Reads the ledger; a ledger that cannot be read is
    // reported in ledgerProblem and nothing is held back.
    indexnow::Plan plan(UrlSource source, const SendChoice& choice, QString* ledgerProblem = nullptr) const;
    enum class Mode { Send, Preview };
    // Checks each host's key file first: a host whose key file fails is not
    // sent, and the row says why. Then sends one request after another. A
    // preview decides the same way (ledger, key files) but sends nothing:
    // each request a send would make comes back ready, with its body, and
    // every row comes in the order of the plan.
    void send(const std::string& endpoint, indexnow::Plan plan, const SendChoice& choice, Mode mode = Mode::Send);
    bool busy() const { return m_busy || m_sending || m_collector; }
    // Sends no further request of the send under way: a request already on
    // its way ends as it ends (it went once); the rest come back not sent.
    void cancel();

signals:
    void progress(const QString& text, int done, int total);
    void keyFileChecked(const QString& address, const indexnow::KeyFileVerdict& verdict);
    void sitemapLoaded(const orlavo::net::UrlSource& source, const QStringList& problems);
    void requestDone(const orlavo::net::RequestResult& result);
    // problems: what went wrong beside the requests (the ledger).
    void sendFinished(const QStringList& problems);

private:
    void nextSitemap();
    void nextKeyFile();
    void nextRequest();
    void holdBackRest(const indexnow::AnswerVerdict& why, bool sameHostOnly);
    RequestResult row(std::size_t batch, bool sent, int status, indexnow::AnswerVerdict verdict) const;

    store::Database& database() const { return m_database; }
    void keepSitemapDates(const UrlSource& source, QStringList& problems);

    store::Database& m_database;
    std::function<indexnow::Seconds()> m_now;
    HttpClient m_http;
    bool m_busy = false;

    std::unique_ptr<indexnow::SitemapCollector> m_collector;
    UrlSource m_loaded;

    struct Sending
    {
        std::string endpoint;
        SendChoice choice;
        Mode mode = Mode::Send;
        std::vector<indexnow::Batch> batches;
        std::vector<bool> done;
        std::vector<std::optional<indexnow::AnswerVerdict>> held; // preview: why a batch would not go
        std::vector<std::string> keyFiles; // address of each batch's key file
        std::size_t nextKeyFile = 0;
        std::size_t next = 0;
        bool cancelled = false;
        QStringList problems;
    };
    std::unique_ptr<Sending> m_sending;
};

} // namespace orlavo::net
