#pragma once

#include "core/run/browser_pane.h"
#include "core/run/run_outcome.h"
#include "ui/main_window/browser_pane_setup.h"

#include <QObject>
#include <QString>

#include <string>

class QWidget;

namespace orlavo::ui {

// Stands in for the browser pane until a run first needs it, then loads the
// pane's plug-in and creates the pane filling its frame: start-up never
// loads the browser engine, and until then the frame shows an empty white
// area. The pane's reports reach the window through this object's signals.
class LazyBrowserPane : public QObject, public orlavo::BrowserPane
{
    Q_OBJECT
public:
    LazyBrowserPane(QWidget* frame, BrowserPaneSetup setup);

    // Creates the pane unless it is there already. False, with the reason and
    // what to do in problem, when it cannot start; nothing is changed then.
    bool ensurePane(QString& problem);

    // Without a pane (it could not start), navigate loads nothing and the
    // pane is never busy: a run moves on at its next tick.
    void navigate(const std::string& url) override;
    void stop() override;
    bool busy() const override;

    // The pane, or nullptr while none has been created.
    QWidget* pane() const { return m_widget; }

signals:
    // The pane's own signals, passed on (see BrowserPaneSignals).
    void progressChange(int loaded, int total);
    void loadEnded(const orlavo::LoadEnding& ending);

private:
    bool relay(QObject* pane, const char* signature);

    QWidget* m_frame;
    BrowserPaneSetup m_setup;
    QWidget* m_widget = nullptr;               // owned by the frame
    orlavo::BrowserPane* m_browser = nullptr;  // the same object
};

} // namespace orlavo::ui
