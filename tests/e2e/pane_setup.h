#pragma once

#include "browser/browser_plugin.h"
#include "core/run/browser_pane.h"
#include "ui/main_window/browser_pane_setup.h"
#include "ui/main_window/gl_share_context.h"

#include <QWidget>
#include <QtGlobal>

namespace orlavo::test {

// The pane as the program in this build finds and loads it: the plug-in
// beside the built program, this process's user and environment.
inline orlavo::ui::BrowserPaneSetup builtPaneSetup()
{
    orlavo::ui::BrowserPaneSetup setup = orlavo::ui::BrowserPaneSetup::forThisProgram();
    setup.programDir = QStringLiteral(ORLAVO_PROGRAM_DIR);
    return setup;
}

// A pane from the built plug-in, as the window creates it.
inline orlavo::ui::BrowserPanePlugin::Pane createBuiltPane(QWidget* parent)
{
    QString error;
    orlavo::ui::ensureGlobalShareContext();
    orlavo::ui::BrowserPanePlugin* plugin = orlavo::ui::loadBrowserPanePlugin(builtPaneSetup(), error);
    if (!plugin)
        qFatal("%s", qPrintable(error));
    return plugin->createPane(parent);
}

// The browser side of the pane widget; its class is the plug-in's.
inline orlavo::BrowserPane* browserOf(QWidget* pane)
{
    auto* browser = dynamic_cast<orlavo::BrowserPane*>(pane);
    if (!browser)
        qFatal("WebBrowser1 is not a browser pane");
    return browser;
}

} // namespace orlavo::test
