#pragma once

#include "core/engines/engine.h"
#include "ui/workspace/pages_model.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

class AddressOpener;
class Dialogs;

// The workspace's Pages: every page of the site the database knows, with
// what was found, sent and inspected, and what to do next; the buttons and
// the context menu act on the selected rows.
class PagesSection : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        Dialogs& dialogs;
        AddressOpener& opener;
        orlavo::store::Database& database;
        std::function<QString()> siteUrl;
        // "N inspections left today", said before inspecting.
        std::function<QString()> inspectionsLeft;
    };
    PagesSection(Deps deps, QWidget* parent = nullptr);

    // Reads the pages again from the database.
    void refresh();
    // The selected rows' addresses, in the order shown.
    QStringList selectedAddresses() const;
    // Whether the engine's key or sign-in is kept: its "Submit to" shows only then.
    void setEngineReady(orlavo::engines::Engine engine, bool ready);

signals:
    void checkRequested(const QStringList& addresses);
    void announceRequested(const QStringList& addresses);
    void inspectRequested(const QStringList& addresses);
    void engineSubmitRequested(orlavo::engines::Engine engine, const QStringList& addresses);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateCount();
    void updateButtons();
    void openSelected();
    void copySelected();
    void exportShown();

    Deps m_deps;
    PagesModel* m_model = nullptr;
    PagesFilter* m_filter = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_state = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_view = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_announce = nullptr;
    QPushButton* m_inspect = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_export = nullptr;
    // Submit to Bing, Yandex, Baidu: shown where the engine is set up.
    std::vector<std::pair<orlavo::engines::Engine, QPushButton*>> m_engines;
    QList<QPushButton*> actionButtons() const;
};

} // namespace orlavo::ui
