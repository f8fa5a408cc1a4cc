#pragma once

#include "core/indexnow/requests.h"
#include "net/engine_client.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace orlavo::store {
class Database;
}

namespace orlavo::net {

// Sends a plan's requests to one engine one after another, paced, and keeps
// each in the database (the send, each page's answer, the day's quota). A
// refusal of the key, the site or the quota, and every try-later answer,
// ends the run: the rest is not sent. No request is sent again by itself.
class EngineSubmission : public QObject
{
    Q_OBJECT
public:
    EngineSubmission(EngineClient& client, store::Database& db, std::string siteAddress,
                     std::function<engines::Seconds()> now, QObject* parent = nullptr);

    // The pause between two requests; tests switch it off.
    void setPacing(int ms) { m_pacingMs = ms; }
    // At most this many addresses are sent (what the day's quota leaves); the rest stays unsent.
    void run(std::vector<indexnow::Batch> batches, std::optional<long long> allowance = std::nullopt);
    bool running() const { return m_running; }
    // Sends nothing more: a request on its way is still answered and kept.
    void stop();

signals:
    void requestDone(const orlavo::net::EngineReply& reply);
    // stop: why the run ended early (empty message when every request went);
    // notSent: the addresses that stayed unsent; problems: the database's.
    void finished(const orlavo::engines::Verdict& stop, int notSent, const QStringList& problems);

private:
    void next();
    void end(const engines::Verdict& stop);

    EngineClient& m_client;
    store::Database& m_db;
    std::string m_site;
    std::function<engines::Seconds()> m_now;
    int m_pacingMs = 1000;
    std::vector<indexnow::Batch> m_batches;
    std::size_t m_next = 0;
    std::optional<long long> m_allowance;
    QStringList m_problems;
    QTimer m_pace;
    bool m_running = false;
    bool m_stopping = false;
};

} // namespace orlavo::net
