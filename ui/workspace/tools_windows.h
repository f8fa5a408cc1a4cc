#pragma once

// The site workspace, whose sections reach the network (site check, IndexNow,
// Search Console), is made by a plug-in, loaded the first time it opens, so
// that the program starts without the network libraries.

#include "core/engines/endpoints.h"
#include "core/google/endpoints.h"
#include "core/google/project_settings.h"
#include "core/indexnow/project_settings.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orlavo::net {
class SecretStore;
}
namespace orlavo::store {
class Database;
}

namespace orlavo::ui {

class AddressOpener;
class DesktopNotifier;
class Dialogs;

// What the main window gives the Tools windows, and hears back from them.
struct ToolsLinks
{
    Dialogs& dialogs;
    AddressOpener& opener;
    std::function<QString()> siteUrl;       // the Site Info page's URL field
    std::function<QString()> projectFolder; // empty while untitled
    // The saved project file (absolute), whose [Bing], [Yandex], [Baidu] name the
    // site and under which its announcements are kept; empty while untitled.
    std::function<QString()> projectFile;
    // The schedule of the project's announcements in words; empty when it has none.
    std::function<QString()> announceSchedule{};
    std::function<QString()> sitemap;       // the project's sitemap address, if any
    std::function<void()> indexNowSettingsEdited;
    std::function<void()> googleSettingsEdited;
    std::function<void(const QStringList&)> announceWithIndexNow;
    std::function<void(const QStringList&)> inspectWithGoogle;
    // What the program learns: the ledgers and the site check's results.
    orlavo::store::Database& database;
    orlavo::google::Endpoints googleEndpoints;
    // Bing, Yandex and Baidu are reached here; tests pass loopback stand-ins.
    orlavo::engines::EngineEndpoints engineEndpoints{};
    // Null: the desktop's secret store (an entry per engine for Bing, Yandex
    // and Baidu); set, it keeps every sign-in and key.
    std::function<std::unique_ptr<orlavo::net::SecretStore>()> makeSecretStore;
    // Unset: the usual note file; empty: a sign-in is kept only while the window lives.
    std::optional<QString> googleSignInFileNote;
    // Says that long work has ended while the workspace is in the background;
    // null: the desktop's notification service.
    DesktopNotifier* notifier = nullptr;
};

class IndexNowTool
{
public:
    virtual ~IndexNowTool() = default;
    virtual QWidget* widget() = 0;
    virtual orlavo::indexnow::ProjectSettings settings() const = 0;
    virtual void setSettings(const orlavo::indexnow::ProjectSettings& settings) = 0;
    virtual void setListedAddresses(const QStringList& addresses) = 0;
};

class GoogleTool
{
public:
    virtual ~GoogleTool() = default;
    virtual QWidget* widget() = 0;
    virtual orlavo::google::ProjectSettings settings() const = 0;
    virtual void setSettings(const orlavo::google::ProjectSettings& settings) = 0;
    virtual void setInspectionAddresses(const QStringList& addresses) = 0;
};

// The workspace's sections, by the name each is kept and opened by. Engine
// sections of their own go in before the runs.
namespace section {
inline constexpr char Overview[] = "overview";
inline constexpr char Pages[] = "pages";
inline constexpr char SiteCheck[] = "site-check";
inline constexpr char IndexNow[] = "indexnow";
inline constexpr char Google[] = "google";
inline constexpr char Runs[] = "runs";
} // namespace section

// One window for the work on a site: a list of sections on the left, the
// chosen one on the right.
class Workspace
{
public:
    virtual ~Workspace() = default;
    virtual QWidget* widget() = 0;
    virtual IndexNowTool& indexNow() = 0;
    virtual GoogleTool& google() = 0;
    // A section made outside the plug-in (the runs), placed before the section
    // named `before`, or last when there is none of that name.
    virtual void addSection(const QString& name, const QString& title, QWidget* section,
                            const QString& before = {}) = 0;
    // Shows the window, in front, at that section.
    virtual void showSection(const QString& name) = 0;
    virtual QString currentSection() const = 0;
};

class ToolsWindows
{
public:
    virtual ~ToolsWindows() = default;
    // A window owned by parent.
    virtual Workspace* makeWorkspace(const ToolsLinks& links, QWidget* parent) = 0;
};

// The plug-in file that holds them.
inline constexpr char ToolsPluginFile[] = "orlavo2000-tools.so";

// The plug-in beside the program in programDir or at its installed place;
// nullptr with the reason and what to do in error when it cannot be loaded.
// A loaded plug-in stays for the program's life.
ToolsWindows* loadToolsWindows(const QString& programDir, QString& error);

} // namespace orlavo::ui

#define ORLAVO_TOOLS_WINDOWS_IID "com.orlavo.Orlavo2000.ToolsWindows/3"
Q_DECLARE_INTERFACE(orlavo::ui::ToolsWindows, ORLAVO_TOOLS_WINDOWS_IID)
