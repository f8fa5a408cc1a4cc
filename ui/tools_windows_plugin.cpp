// The Tools plug-in's entry: hands out the Tools windows made in its process.
#include "ui/tools_windows_in_process.h"

#include <QObject>

namespace orlavo::ui {

// Qt plug-in object that exposes ToolsWindows under ORLAVO_TOOLS_WINDOWS_IID. Each method forwards
// to the in-process instance, so windows built through the plug-in are wired the same way.
class ToolsWindowsPlugin : public QObject, public ToolsWindows
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORLAVO_TOOLS_WINDOWS_IID)
    Q_INTERFACES(orlavo::ui::ToolsWindows)

public:
    IndexNowTool* makeIndexNowWindow(const ToolsLinks& links, QWidget* parent) override
    {
        return inProcessToolsWindows().makeIndexNowWindow(links, parent);
    }
    QWidget* makeSiteCheckWindow(const ToolsLinks& links, QWidget* parent) override
    {
        return inProcessToolsWindows().makeSiteCheckWindow(links, parent);
    }
    GoogleTool* makeGoogleWindow(const ToolsLinks& links, QWidget* parent) override
    {
        return inProcessToolsWindows().makeGoogleWindow(links, parent);
    }
};

} // namespace orlavo::ui

#include "tools_windows_plugin.moc"
