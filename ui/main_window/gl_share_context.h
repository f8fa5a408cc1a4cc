#pragma once

namespace orlavo::ui {

// Makes the OpenGL context that every context made afterwards shares with
// (the browser pane's and the window's own), unless it is there already.
// The program starts without it, so start-up loads no graphics driver; the
// pane asks for it before its plug-in loads. Where the platform has no
// OpenGL the context exists but is not valid, and the pane draws without it.
void ensureGlobalShareContext();

} // namespace orlavo::ui
