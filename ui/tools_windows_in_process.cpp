/*
 * Provides one ToolsWindows for the whole process, which builds the IndexNow, site check and
 * Google windows from the links it is given. It connects each window's signals to the callbacks in
 * those links. Every connection uses the window itself as context, so a callback is no longer
 * called once its window is destroyed.
 */
#include "ui/tools_windows_in_process.h"

#include "net/google_secret_store.h"
#include "net/indexnow_service.h"
#include "ui/google_window.h"
#include "ui/indexnow_window.h"
#include "ui/site_check_window.h"

namespace orlavo::ui {

namespace {
class InProcessToolsWindows : public ToolsWindows
{
public:
    IndexNowTool* makeIndexNowWindow(const ToolsLinks& links, QWidget* parent) override
    {
        auto* window = new IndexNowWindow(
            {.dialogs = links.dialogs,
             .siteUrl = links.siteUrl,
             .projectFolder = links.projectFolder,
             .database = links.database},
            parent);
        QObject::connect(window, &IndexNowWindow::settingsEdited, window, links.indexNowSettingsEdited);
        return window;
    }

    QWidget* makeSiteCheckWindow(const ToolsLinks& links, QWidget* parent) override
    {
        auto* window = new SiteCheckWindow({.dialogs = links.dialogs, .siteUrl = links.siteUrl, .database = links.database},
                                           parent);
        QObject::connect(window, &SiteCheckWindow::announceRequested, window, links.announceWithIndexNow);
        QObject::connect(window, &SiteCheckWindow::inspectRequested, window, links.inspectWithGoogle);
        return window;
    }

    GoogleTool* makeGoogleWindow(const ToolsLinks& links, QWidget* parent) override
    {
        auto* window = new GoogleWindow(
            {.dialogs = links.dialogs,
             .opener = links.opener,
             .siteUrl = links.siteUrl,
             .sitemap = links.sitemap,
             .endpoints = links.googleEndpoints,
             .makeStore = links.makeSecretStore ? links.makeSecretStore : net::makeKeychainStore,
             .database = links.database,
             .signInFileNote = links.googleSignInFileNote.value_or(net::defaultSignInFileNote())},
            parent);
        QObject::connect(window, &GoogleWindow::settingsEdited, window, links.googleSettingsEdited);
        return window;
    }
};
} // namespace

ToolsWindows& inProcessToolsWindows()
{
    // A function-local static, made on the first call and shared by every later caller.
    static InProcessToolsWindows tools;
    return tools;
}

} // namespace orlavo::ui
