#pragma once

#include "ui/widgets/address_opener.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/secondary_window.h"

class QCloseEvent;
class QLabel;
class QToolButton;

namespace orlavo::ui {

class ShadowLabel;

// The About window.
class AboutWindow : public SecondaryWindow
{
    Q_OBJECT
public:
    // mainWindow is disabled while this window is shown; a link that cannot
    // be opened is reported through `dialogs`.
    AboutWindow(QWidget* mainWindow, AddressOpener& opener, Dialogs& dialogs);

    // Shows the window without waiting and disables the main window.
    void showWindow();

    // "OK": enables the main window and hides this one.
    void dismiss();
    // The mail link: "mailto:" and the author's address.
    void openMailLink();
    // The home-page link: the address without the caption's trailing blank.
    void openHomePage();

protected:
    // No caption-bar buttons, but the window manager can still close the window
    // (Alt+F4); the main window must not stay disabled then.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AddressOpener& m_opener;
    Dialogs& m_dialogs;
    ShadowLabel* m_productLabel;
    ShadowLabel* m_versionLabel;
    QLabel* m_picture;
    QLabel* m_mailLink;
    QLabel* m_homePageLink;
    QToolButton* m_okButton;
};

} // namespace orlavo::ui
