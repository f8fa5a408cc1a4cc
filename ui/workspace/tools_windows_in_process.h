#pragma once

#include "ui/workspace/tools_windows.h"

namespace orlavo::ui {

// The site workspace made in this process: what the plug-in hands out, and
// what tests give the main window directly.
ToolsWindows& inProcessToolsWindows();

} // namespace orlavo::ui
