#pragma once

#include "core/google/answers.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

// The workspace's Overview: the site at a glance, a line per concern, each a
// link to the section that acts on it; what to do first where nothing is
// known yet, and what the unattended announcements asked of the user.
class OverviewSection : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        orlavo::store::Database& database;
        std::function<QString()> siteUrl;
        std::function<QString()> indexNowKey;
        // What the last check of the key file found; empty when not checked.
        std::function<QString()> keyFileState;
        std::function<bool()> googleSignedIn;
        std::function<QString()> googleProperty;
        std::function<std::optional<std::size_t>()> inspectionsLeft;
        // The property's sitemaps as Google last listed them; nullopt when not listed.
        std::function<std::optional<std::vector<orlavo::google::SitemapState>>()> googleSitemaps;
        // The project file (absolute) the announcements are kept under; empty while untitled.
        std::function<QString()> projectFile;
        // The schedule of the announcements in words; empty when there is none.
        std::function<QString()> announceSchedule;
        // Seconds since 1970 (UTC); unset: the system clock.
        std::function<std::int64_t()> now;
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
