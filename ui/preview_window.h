#pragma once

#include "core/catalogue/engines.h"
#include "core/project/profile.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace orlavo::ui {

// What a preview shows: the profile, the requests built from it as Submit
// builds them, the hosts they go to and the engines a run would queue.
struct PreviewInput
{
    orlavo::Profile profile;
    orlavo::RequestTable requests;
    orlavo::HostTable hosts;
    orlavo::ByEngine<bool> ticked;
};

// A non-modal window over the main window: for every ticked engine, in engine
// order, its name, host, the personal details it receives and its exact
// request; above them, for every personal detail, how many engines receive it.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    using Source = std::function<PreviewInput()>;

    // source: asked for what to show at every refresh.
    PreviewWindow(Source source, QWidget* mainWindow);

    // Shows the window in front, up to date.
    void showWindow();
    // Refreshes once at the next pass of the event loop, however many changes
    // come before it; nothing while the window is hidden.
    void scheduleRefresh();
    void refresh();

    // What the window shows: one line per personal detail, and one block per
    // ticked engine (name and host, personal details, request).
    QStringList summaryLines() const;
    QString requestsText() const;

    // The text "Copy all" puts on the clipboard.
    QString allText() const;

private:
    Source m_source;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_requests = nullptr;
    QPushButton* m_copyAll = nullptr;
    QPushButton* m_close = nullptr;
    QTimer* m_refresh = nullptr;
    bool m_placed = false;
};

} // namespace orlavo::ui
