#pragma once

#include "core/indexnow/project_settings.h"
#include "core/indexnow/requests.h"
#include "net/indexnow_service.h"
#include "core/store/database.h"
#include "ui/workspace/tools_windows.h"
#include "ui/workspace/work_progress.h"

#include <QWidget>

#include <filesystem>
#include <functional>

class QCheckBox;
class QKeyEvent;
class QShowEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orlavo::ui {

class Dialogs;

// The IndexNow window: key and key file, endpoint, where the addresses come
// from, a preview of the requests, Send, and a row per request sent.
// Non-modal; the main window keeps its choices for the project file.
class IndexNowWindow : public QWidget, public IndexNowTool
{
    Q_OBJECT
public:
    struct Deps
    {
        Dialogs& dialogs;
        std::function<QString()> siteUrl;  // the Site Info page's URL field
        std::function<QString()> projectFolder = [] { return QString(); }; // empty while untitled
        orlavo::store::Database& database; // holds the ledger and the site check's results
    };

    IndexNowWindow(Deps deps, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    orlavo::indexnow::ProjectSettings settings() const override;
    void setSettings(const orlavo::indexnow::ProjectSettings& settings) override;
    // Lists these addresses as the ones to send (the Site Check window's
    // ready pages).
    void setListedAddresses(const QStringList& addresses) override;
    // What the last check of the key file found, in a few words; empty
    // when it was not checked since the key or its location last changed.
    QString keyFileState() const { return m_keyFileState; }

    // Sends no further request of the send under way.
    void cancelSend();

signals:
    // The user changed a choice the project file keeps.
    void settingsEdited();
    // How a send goes, while it goes and once when it ends.
    void workChanged(const QString& status, bool working);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void generateNewKey();
    void saveKeyFile();
    void checkKeyFile();
    void previewRequests();
    void sendRequests();
    // Gathers the addresses (reading a sitemap when chosen), then plans.
    void withPlan(std::function<void(orlavo::indexnow::Plan)> then);
    orlavo::net::SendChoice choice() const;
    QString endpoint() const;
    // Why nothing can be done with the current choices, or empty.
    QString inputProblem() const;
    void showPlan(const orlavo::indexnow::Plan& plan, const QStringList& problems);
    void addResultRow(const orlavo::net::RequestResult& result);
    void setWorking(bool working);
    void showKeyStatus();
    // Where the file dialogs open: the project's folder, else the home folder.
    QString startFolder() const;
    // Starting new work: what earlier work said is no longer shown.
    void clearSendingStatus();

    Deps m_deps;
    orlavo::net::IndexNowService m_service;
    bool m_loading = false; // choices being set from outside

    QLineEdit* m_key = nullptr;
    QLineEdit* m_keyLocation = nullptr;
    QLabel* m_keyStatus = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_saveKeyFile = nullptr;
    QPushButton* m_check = nullptr;
    QComboBox* m_endpoint = nullptr;
    QRadioButton* m_fromSite = nullptr;
    QRadioButton* m_fromSitemap = nullptr;
    QRadioButton* m_fromList = nullptr;
    QLineEdit* m_sitemap = nullptr;
    QPushButton* m_browseSitemap = nullptr;
    QPlainTextEdit* m_list = nullptr;
    QCheckBox* m_onlyChanged = nullptr;
    QCheckBox* m_includeNotReady = nullptr;
    QCheckBox* m_insist = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_send = nullptr;
    QPlainTextEdit* m_previewText = nullptr;
    QTableWidget* m_results = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_sourceStatus = nullptr;
    QLabel* m_endpointShown = nullptr;
    QString m_keyStatusSite;        // the site address the key message is about
    QString m_keyFileState;
    // The send under way: how far, and what its requests got.
    bool m_sending = false;
    bool m_cancelled = false;
    WorkProgress m_sendProgress;
    int m_requestsDone = 0;
    int m_received = 0;
    int m_refused = 0;
};

} // namespace orlavo::ui
