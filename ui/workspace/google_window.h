#pragma once

#include "core/google/endpoints.h"
#include "core/google/inspection_csv.h"
#include "core/google/project_settings.h"
#include "net/google_api.h"
#include "net/google_secret_store.h"
#include "net/google_session.h"
#include "net/http_client.h"
#include "core/store/database.h"
#include "ui/workspace/tools_windows.h"
#include "ui/workspace/work_progress.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orlavo::net {
class SignInFlow;
struct SignInResult;
}

namespace orlavo::ui {

class AddressOpener;
class Dialogs;

// The Google Search Console window: the account and the project's property,
// the property's sitemaps with their state, and an inspection table.
// Non-modal; the main window keeps the property choice for the project file.
class GoogleWindow : public QWidget, public GoogleTool
{
    Q_OBJECT
public:
    struct Deps
    {
        Dialogs& dialogs;
        AddressOpener& opener; // the consent page and Search Console's pages open in the user's browser
        std::function<QString()> siteUrl;
        std::function<QString()> sitemap; // the project's sitemap address, if it has one
        google::Endpoints endpoints = google::googleEndpoints();
        std::function<std::unique_ptr<net::SecretStore>()> makeStore = net::makeKeychainStore;
        store::Database& database; // counts the inspections and keeps Google's answers
        // Remembers the private file the user chose for the sign-in, so that
        // the next start reads it there; empty: only while the window lives.
        QString signInFileNote = net::defaultSignInFileNote();
    };

    GoogleWindow(Deps deps, QWidget* parent = nullptr);
    ~GoogleWindow() override;

    QWidget* widget() override { return this; }
    google::ProjectSettings settings() const override;
    void setSettings(const google::ProjectSettings& settings) override;
    // Fills the inspection list (the site check's ready pages); the user starts
    // the inspections, which spend the day's quota.
    void setInspectionAddresses(const QStringList& addresses) override;

    bool signedIn() const;
    // The property chosen, and how many inspections it has left today
    // (nullopt without a property, or when the count cannot be read).
    QString chosenProperty() const { return property(); }
    std::optional<std::size_t> inspectionsLeftToday();
    // The property's sitemaps as Google last listed them; nullopt until listed.
    const std::optional<std::vector<google::SitemapState>>& listedSitemaps() const { return m_listedSitemaps; }

    // Ends the inspections under way; the rest stays uninspected.
    void stopInspecting();

signals:
    // The user picked another property.
    void settingsEdited();
    // How an inspection batch goes, while it goes and once when it ends.
    void workChanged(const QString& status, bool working);

private:
    void build();
    void signIn();
    void signOut();
    void keepInFile();
    void onSignedIn(const net::SignInResult& result);
    void loadProperties();
    void loadSitemaps();
    void submitSitemap();
    void inspect();
    void exportCsv();
    void openResult();
    void onInspected(const QString& address, const google::ApiVerdict& verdict,
                     const std::optional<google::Inspection>& result);
    QString property() const;
    void showAccount();
    void showQuota();
    void showListAgainstQuota();
    QStringList listedAddresses() const;
    // Whether an answer to a request made under that sign-in (the session's
    // number) is still the window's to show: after a sign-out or another
    // sign-in it is not.
    bool answersNow(std::uint64_t signIn) const;
    void say(const QString& message);
    void sayVerdict(const google::ApiVerdict& verdict);

    Deps m_deps;
    std::unique_ptr<net::SecretStore> m_store;
    std::unique_ptr<net::SecretStore> m_fallback; // when the desktop has no secret store
    net::HttpClient m_http;
    net::GoogleSession m_session;
    net::SearchConsole m_api;
    std::unique_ptr<net::SignInFlow> m_flow;
    std::string m_chosen; // the project's property, also before the list is loaded
    bool m_loading = false;
    bool m_storeMissing = false;
    qsizetype m_left = 0; // inspections left today, as the ledger said last
    std::uint64_t m_inspectingAs = 0; // the sign-in the inspections started under
    std::vector<google::InspectionRow> m_rows;
    std::optional<std::vector<google::SitemapState>> m_listedSitemaps;
    WorkProgress m_inspectProgress;
    int m_inspected = 0; // of the batch under way

    QLabel* m_account = nullptr;
    QCheckBox* m_readOnly = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_signOut = nullptr;
    QPushButton* m_keepInFile = nullptr;
    QComboBox* m_property = nullptr;
    QPushButton* m_refreshProperties = nullptr;
    QTableWidget* m_sitemaps = nullptr;
    QLineEdit* m_sitemap = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_refreshSitemaps = nullptr;
    QPlainTextEdit* m_addresses = nullptr;
    QPushButton* m_inspect = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_quota = nullptr;
    QTableWidget* m_inspections = nullptr;
    QPushButton* m_openResult = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace orlavo::ui
