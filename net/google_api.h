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
#include <optional>
#include <vector>

namespace orlavo::net {

class GoogleSession;

// The Search Console calls the window and orlavo-cli make.
class SearchConsole : public QObject
{
    Q_OBJECT
public:
    SearchConsole(GoogleSession& session, std::filesystem::path quotaLedger, QObject* parent = nullptr);

    void listSites(std::function<void(const google::ApiVerdict&, const std::vector<google::Property>&)> done);
    void listSitemaps(const QString& property,
                      std::function<void(const google::ApiVerdict&, const std::vector<google::SitemapState>&)> done);
    void submitSitemap(const QString& property, const QString& sitemap,
                       std::function<void(const google::ApiVerdict&)> done);

    // Inspects the addresses one after another, paced and within the
    // property's quotas (counted in the ledger); the rest stays uninspected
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
    google::QuotaLedger readLedger(google::ApiVerdict& problem);

    GoogleSession& m_session;
    std::filesystem::path m_ledger;
    QString m_property;
    QString m_language;
    QStringList m_queue;
    QTimer m_waiting;
    bool m_inFlight = false;
    int m_pacingMs = 150;
};

// The ledger in the user's data folder.
std::filesystem::path defaultInspectionLedgerPath();

} // namespace orlavo::net
