#pragma once

#include "core/engines/endpoints.h"
#include "core/engines/engine.h"
#include "core/indexnow/requests.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orlavo::net {
class EngineAccount;
class EngineClient;
class EngineSubmission;
class SecretStore;
} // namespace orlavo::net
namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

class AddressOpener;
class Dialogs;

// The workspace's section for Bing Webmaster, Yandex Webmaster or Baidu: the
// key or sign-in (kept in the desktop's secret store), the site meant, the
// quota left today, submitting the ready pages, and what the engine said of
// each page. Work goes on in the background; one at a time.
class EngineSection : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        Dialogs& dialogs;
        AddressOpener& opener;
        orlavo::store::Database& database;
        std::function<QString()> siteUrl;
        // The saved project file, whose [Bing], [Yandex] or [Baidu] section
        // names the site; empty while untitled.
        std::function<QString()> projectFile;
        std::function<QString()> sitemap; // the project's sitemap address, if any
        orlavo::engines::EngineEndpoints endpoints;
        std::function<std::unique_ptr<orlavo::net::SecretStore>()> makeStore;
        std::function<orlavo::engines::Seconds()> now{}; // null: the system clock
        int pacingMs = 1000;                            // between two requests
    };
    EngineSection(orlavo::engines::Engine engine, Deps deps, QWidget* parent = nullptr);
    ~EngineSection() override;

    orlavo::engines::Engine engine() const { return m_engine; }
    // A key or sign-in is kept, as last read.
    bool setUp() const { return m_setUp; }
    bool busy() const { return m_job != 0; }

    // Reads the account, the quota known today and the pages' facts again.
    void refresh();
    // Submits the addresses (none: the ready pages, as orlavo-cli's submit
    // chooses them) in the background.
    void submit(const QStringList& addresses = {});
    // Asks the engine what it knows of the pages sent to it (Bing, Yandex).
    void askStatus();
    void cancel();
    // What the section says now: the last message.
    QString message() const;

signals:
    void workChanged(const QString& status, bool working);
    void setUpChanged(bool setUp);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Project
    {
        std::string siteAddress; // the project's site: its origin and "/"
        std::string siteName;    // the engine's name for it
        QString from;            // where the name came from, in words
    };
    bool readProject(Project& project);
    bool askPlainHttp();
    void readAccount();
    void showQuota();
    void showFacts();
    void keepKey();
    void openConsentPage();
    void signIn();
    void signOut();
    void askQuota();
    // Starts background work: a number the callbacks check, so that an
    // answer after Cancel changes nothing.
    int startJob(const QString& status);
    bool current(int job) const { return job == m_job; }
    void progress(const QString& status);
    void finish(const QString& message);
    void planAndSend(int job, const Project& project, std::vector<std::string> urls,
                     std::vector<std::optional<orlavo::engines::Seconds>> dates);
    void send(int job, const Project& project, std::vector<orlavo::indexnow::Batch> batches,
              std::optional<long long> left, const QString& leftOut);
    void statusOf(int job, std::vector<std::string> addresses, std::size_t next, int failures);
    void updateButtons();

    orlavo::engines::Engine m_engine;
    Deps m_deps;
    std::unique_ptr<orlavo::net::EngineAccount> m_account;
    std::unique_ptr<orlavo::net::EngineSubmission> m_submission;
    orlavo::net::EngineClient* m_client = nullptr; // the account's, for the submission under way
    int m_job = 0;
    int m_lastJob = 0;
    bool m_setUp = false;
    QString m_what;

    QLabel* m_accountState = nullptr;
    QLineEdit* m_key = nullptr;
    QPushButton* m_keep = nullptr;
    QLineEdit* m_clientId = nullptr;
    QLineEdit* m_clientSecret = nullptr;
    QPushButton* m_consent = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_signOut = nullptr;
    QLabel* m_site = nullptr;
    QLabel* m_quota = nullptr;
    QPushButton* m_askQuota = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_status = nullptr;
    QLabel* m_message = nullptr;
    QTableWidget* m_table = nullptr;
};

struct ToolsLinks;
// The section of one engine, reached and keeping its secrets as the links say.
EngineSection* makeEngineSection(orlavo::engines::Engine engine, const ToolsLinks& links, QWidget* parent);

} // namespace orlavo::ui
