// The Tools plug-in's entry: hands out the site workspace made in its process.
#include "ui/workspace/tools_windows_in_process.h"

#include <QObject>

namespace orlavo::ui {

class ToolsWindowsPlugin : public QObject, public ToolsWindows
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORLAVO_TOOLS_WINDOWS_IID)
    Q_INTERFACES(orlavo::ui::ToolsWindows)

public:
    Workspace* makeWorkspace(const ToolsLinks& links, QWidget* parent) override
    {
        return inProcessToolsWindows().makeWorkspace(links, parent);
    }
};

} // namespace orlavo::ui

#include "tools_windows_plugin.moc"
