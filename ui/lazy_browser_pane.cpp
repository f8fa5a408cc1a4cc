/*
 * Creates the WebBrowser on the first navigate, sized to the whole frame and passed once to the
 * created handler; until then stop does nothing and busy reports false.
 */
#include "ui/lazy_browser_pane.h"

#include "browser/web_browser.h"

#include <QWidget>

namespace orlavo::ui {

LazyBrowserPane::LazyBrowserPane(QWidget* frame, CreatedHandler created)
    : m_frame(frame), m_created(std::move(created))
{
}

void LazyBrowserPane::navigate(const std::string& url)
{
    if (!m_pane) {
        // The frame never changes size, so the pane simply covers it.
        m_pane = new WebBrowser(m_frame);
        m_pane->setGeometry(m_frame->rect());
        m_pane->show();
        // Runs only when the pane is created, so the handler sees the pane before its first page
        // starts loading.
        if (m_created)
            m_created(*m_pane);
    }
    m_pane->navigate(url);
}

void LazyBrowserPane::stop()
{
    if (m_pane)
        m_pane->stop();
}

bool LazyBrowserPane::busy() const
{
    return m_pane && m_pane->busy();
}

} // namespace orlavo::ui
