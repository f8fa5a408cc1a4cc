// The Tools menu's request preview.
#include "ui/main_window/main_window.h"

#include "ui/main_window/preview_window.h"

#include <QAction>
#include <QMenu>

namespace orlavo::ui {

void MainWindow::buildPreviewMenu(QMenu* tools)
{
    auto* action = tools->addAction(QStringLiteral("&Preview Requests"));
    action->setObjectName(QStringLiteral("PreviewRequests1"));
    connect(action, &QAction::triggered, this, [this] { showPreview(); });
}

void MainWindow::showPreview()
{
    // The window is made on first use only. Later calls just show it again.
    if (!m_preview) {
        m_preview = new PreviewWindow(
            [this] {
                PreviewInput input;
                input.profile = currentProfile();
                // As Submit builds them: the full name first, then the 32 requests.
                input.requests = orlavo::buildRequests(
                    input.profile, orlavo::makeFullName(input.profile), m_deps.hosts);
                input.hosts = m_deps.hosts;
                for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n)
                    input.ticked[n] = m_state.engines[n].selected;
                return input;
            },
            this);
        // setModified emits profileChanged on every change, so each edit, tick or pick schedules a
        // refresh.
        connect(this, &MainWindow::profileChanged, m_preview, &PreviewWindow::scheduleRefresh);
    }
    m_preview->showWindow();
}

} // namespace orlavo::ui
