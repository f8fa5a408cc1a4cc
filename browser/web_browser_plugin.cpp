// The plug-in's entry: makes WebBrowser panes for the program.
#include "browser/browser_plugin.h"
#include "browser/web_browser.h"

#include <QObject>
#include <QOpenGLContext>

namespace orlavo::ui {

class WebBrowserPlugin : public QObject, public BrowserPanePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrlavoBrowserPanePlugin_iid)
    Q_INTERFACES(orlavo::ui::BrowserPanePlugin)

public:
    Pane createPane(QWidget* parent) override
    {
        if (!QOpenGLContext::globalShareContext()) {
            return {.problem = QStringLiteral(
                        "The web-browser pane could not be created: Orlavo 2000 did not "
                        "prepare its graphics before loading it.\n\n"
                        "Install Orlavo 2000 again, then press Submit again.")};
        }
        auto* pane = new WebBrowser(parent);
        return {.widget = pane, .browser = pane, .problem = {}};
    }
};

} // namespace orlavo::ui

#include "web_browser_plugin.moc"
