#pragma once

#include "core/run/browser_pane.h"

#include <QString>
#include <QtPlugin>

class QWidget;

namespace orlavo::ui {

// The browser pane as a plug-in: the program loads it the first time a run
// needs the pane, so the executable itself never links the web engine. The
// program knows the pane only through this interface and the signals below.
class BrowserPanePlugin
{
public:
    // The pane: a widget that also loads the run's pages.
    struct Pane
    {
        QWidget* widget = nullptr;
        orlavo::BrowserPane* browser = nullptr;  // the same object as widget
        // Why there is no pane, with what to do about it, when it refuses.
        QString problem;
    };

    virtual ~BrowserPanePlugin() = default;

    // Creates the pane widget as a child of parent; the parent owns it. The
    // program's global OpenGL share context must exist by then: without it
    // the pane would draw, but never on the graphics card, so it refuses.
    virtual Pane createPane(QWidget* parent) = 0;
};

// The pane widget's signals, connected by signature since the program does not
// link the pane's classes. Later reports are further signals listed here.
namespace BrowserPaneSignals {
// progressChange(int loaded, int total): load progress out of
// total; loaded is -1 once a load has completed.
inline constexpr char progressChange[] = "progressChange(int,int)";
// loadEnded(const orlavo::LoadEnding&): how a load ended, once it has.
inline constexpr char loadEnded[] = "loadEnded(orlavo::LoadEnding)";
} // namespace BrowserPaneSignals

} // namespace orlavo::ui

#define OrlavoBrowserPanePlugin_iid "com.orlavo.Orlavo2000.BrowserPanePlugin/2"
Q_DECLARE_INTERFACE(orlavo::ui::BrowserPanePlugin, OrlavoBrowserPanePlugin_iid)
