#pragma once

#include "core/browser_pane.h"

#include <functional>
#include <string>

class QWidget;

namespace orlavo::ui {

class WebBrowser;

// Stands in for the browser pane until a run first loads a page, then creates
// WebBrowser1 filling its frame: start-up never waits for the browser engine,
// and until then the frame shows an empty white area.
class LazyBrowserPane : public orlavo::BrowserPane
{
public:
    using CreatedHandler = std::function<void(WebBrowser&)>;

    LazyBrowserPane(QWidget* frame, CreatedHandler created);

    void navigate(const std::string& url) override;
    void stop() override;
    bool busy() const override;

    // The pane, or nullptr while no page has been loaded.
    WebBrowser* pane() const { return m_pane; }

private:
    QWidget* m_frame;
    CreatedHandler m_created;
    WebBrowser* m_pane = nullptr; // owned by the frame
};

} // namespace orlavo::ui
