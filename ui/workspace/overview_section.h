#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

// The workspace's Overview: the site at a glance, a line per concern, each a
// link to the section that acts on it; what to do first where nothing is
// known yet.
class OverviewSection : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        orlavo::store::Database& database;
        std::function<QString()> siteUrl;
        std::function<QString()> indexNowKey;
        std::function<bool()> googleSignedIn;
        std::function<QString()> googleProperty;
        std::function<std::optional<std::size_t>()> inspectionsLeft;
    };
    OverviewSection(Deps deps, QWidget* parent = nullptr);

    // Reads everything again.
    void refresh();
    // The lines shown, as plain text (one a line), for tests and screen readers.
    QString plainText() const;

signals:
    void sectionRequested(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Deps m_deps;
    QLabel* m_lines = nullptr;
};

} // namespace orlavo::ui
