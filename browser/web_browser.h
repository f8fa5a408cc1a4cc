#pragma once

#include "core/run/browser_pane.h"
#include "core/run/run_outcome.h"

#include <QWidget>

#include <string>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace orlavo::ui {

// The web-browser pane: shows each engine's answer page.
// Third-party pages are shown inside the program, so the pane refuses
// downloads, permission requests, new windows and local files.
// The page's view sits in a native window of its own inside the pane: its
// graphics surface differs from the main window's, which would otherwise be
// replaced by a new native window when the pane first appears.
class WebBrowser : public QWidget, public orlavo::BrowserPane
{
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    void navigate(const std::string& url) override;
    void stop() override;
    bool busy() const override;

    QWebEngineView* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    // Load progress out of total; loaded is -1 once a load has completed.
    void progressChange(int loaded, int total);
    // How a load ended, once it has: every finished or failed load of the
    // latest request's page except the browser's own error pages, and never
    // a navigation the pane refused.
    void loadEnded(const orlavo::LoadEnding& ending);

private:
    // A fresh page, with the pane's restrictions, in place of the current one.
    QWebEnginePage* newPage();
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWidget* m_surface = nullptr;  // the view's own native window
    QWebEngineView* m_view = nullptr;
    // From navigate until the page's first report: the page's own loading
    // state lags behind the call.
    bool m_awaitingLoad = false;
    // Between a load's start and its ending, as the page reports them.
    bool m_loading = false;
    // The ending of the latest request has been told.
    bool m_requestEnded = false;
    quint64 m_navigation = 0;
};

} // namespace orlavo::ui
