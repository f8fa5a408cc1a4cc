/*
 * Makes site workspaces directly as WorkspaceWindow objects, through one instance shared by every
 * caller.
 */
#include "ui/workspace/tools_windows_in_process.h"

#include "ui/workspace/workspace_window.h"

namespace orlavo::ui {

namespace {
class InProcessToolsWindows : public ToolsWindows
{
public:
    Workspace* makeWorkspace(const ToolsLinks& links, QWidget* parent) override
    {
        return new WorkspaceWindow(links, parent);
    }
};
} // namespace

ToolsWindows& inProcessToolsWindows()
{
    // A function-local static is built on the first call and returned on every later one.
    static InProcessToolsWindows tools;
    return tools;
}

} // namespace orlavo::ui
