/*
 * Creates the browser pane on demand and forwards calls to it. ensurePane checks the setup, makes
 * the global OpenGL share context, loads the plug-in and asks it for a pane, then relays the
 * pane's two signals through this object. m_widget and m_browser are set only when every step
 * succeeds, so a failed attempt leaves nothing behind and the next call tries again. navigate goes
 * through ensurePane; stop and busy only use a pane that already exists.
 */
#include "ui/main_window/lazy_browser_pane.h"

#include "browser/browser_plugin.h"
#include "ui/main_window/gl_share_context.h"

#include <QMetaMethod>
#include <QWidget>

namespace orlavo::ui {

LazyBrowserPane::LazyBrowserPane(QWidget* frame, BrowserPaneSetup setup)
    : m_frame(frame), m_setup(std::move(setup))
{
}

bool LazyBrowserPane::ensurePane(QString& problem)
{
    if (m_widget)
        return true;
    problem = browserPaneStartProblem(m_setup);
    if (!problem.isEmpty())
        return false;
    // Before the plug-in loads: the browser engine finds the share context
    // when it starts, as if the program had made it at start-up.
    ensureGlobalShareContext();
    BrowserPanePlugin* plugin = loadBrowserPanePlugin(m_setup, problem);
    if (!plugin)
        return false;

    const BrowserPanePlugin::Pane made = plugin->createPane(m_frame);
    if (!made.problem.isEmpty()) {
        problem = made.problem;
        return false;
    }
    // A pane lacking its widget, its browser or either signal counts as a plug-in of the wrong
    // version; the widget is deleted so no half-made pane stays in the frame.
    if (!made.widget || !made.browser || !relay(made.widget, BrowserPaneSignals::progressChange)
        || !relay(made.widget, BrowserPaneSignals::loadEnded)) {
        delete made.widget;
        problem = QStringLiteral("The web-browser pane could not be created: its plug-in is "
                                 "not the one this version of Orlavo 2000 needs.\n\n"
                                 "Install Orlavo 2000 again, then press Submit again.");
        return false;
    }
    m_widget = made.widget;
    m_browser = made.browser;
    // The frame never changes size, so the pane simply covers it.
    m_widget->setGeometry(m_frame->rect());
    m_widget->show();
    return true;
}

bool LazyBrowserPane::relay(QObject* pane, const char* signature)
{
    // The signature is looked up in both meta-objects and connected by method, so a signal the
    // pane lacks yields false here instead of a connection that silently never fires.
    const QMetaObject* from = pane->metaObject();
    const int sent = from->indexOfSignal(signature);
    const int passed = metaObject()->indexOfSignal(signature);
    return sent >= 0 && passed >= 0
           && connect(pane, from->method(sent), this, metaObject()->method(passed));
}

void LazyBrowserPane::navigate(const std::string& url)
{
    QString problem;
    // The reason is dropped here: a pane that cannot start makes navigate load nothing, and busy
    // stays false.
    if (ensurePane(problem))
        m_browser->navigate(url);
}

void LazyBrowserPane::stop()
{
    if (m_browser)
        m_browser->stop();
}

bool LazyBrowserPane::busy() const
{
    return m_browser && m_browser->busy();
}

} // namespace orlavo::ui
