#pragma once

#include "core/google/answers.h"
#include "core/google/api_error.h"
#include "core/google/quota_ledger.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::net {

class GoogleSession;

// The Search Console calls the window and orlavo-cli make.
class SearchConsole : public QObject
{
    Q_OBJECT
public:
    // `database` holds the inspections made, counted against the quotas.
    SearchConsole(GoogleSession& session, store::Database& database, QObject* parent = nullptr);
    ~SearchConsole() override;

    void listSites(std::function<void(const google::ApiVerdict&, const std::vector<google::Property>&)> done);
    void listSitemaps(const QString& property,
                      std::function<void(const google::ApiVerdict&, const std::vector<google::SitemapState>&)> done);
    void submitSitemap(const QString& property, const QString& sitemap,
                       std::function<void(const google::ApiVerdict&)> done);

    // Inspects the addresses one after another, paced and within the
    // property's quotas (counted in the database); the rest stays uninspected
    // when the day's quota is used up or an answer says to stop.
    void inspect(const QString& property, const QStringList& addresses, const QString& languageCode);
    void stopInspecting();
    bool inspecting() const { return !m_queue.isEmpty() || m_waiting.isActive() || m_inFlight; }
    // What is left of today's inspections of the property.
    std::size_t inspectionsLeft(const QString& property);
    // The shortest gap between two inspections.
    void setPacing(int ms) { m_pacingMs = ms; }

signals:
    void inspected(const QString& address, const google::ApiVerdict& verdict,
                   const std::optional<google::Inspection>& result);
    // How the run ended: an empty message when every address was inspected.
    void inspectionsFinished(const google::ApiVerdict& stop, int notInspected);

private:
    void nextInspection();
    void endInspections(const google::ApiVerdict& stop);
    google::QuotaLedger readLedger(const std::string& property, google::ApiVerdict& problem);
    store::Database& database() { return m_database; }

    GoogleSession& m_session;
    store::Database& m_database;
    QString m_property;
    QString m_language;
    QStringList m_queue;
    QTimer m_waiting;
    bool m_inFlight = false;
    unsigned m_run = 0; // counts runs started and ended, so that a late answer knows its own
    int m_pacingMs = 150;
};

} // namespace orlavo::net
