#pragma once

#include "ui/address_opener.h"
#include "ui/dialogs.h"
#include "ui/secondary_window.h"

class QCloseEvent;
class QLabel;
class QToolButton;

namespace orlavo::ui {

class ShadowLabel;

// The About window.
class TForm3 : public SecondaryWindow
{
    Q_OBJECT
public:
    // mainWindow is disabled while this window is shown; a link that cannot
    // be opened is reported through `dialogs`.
    TForm3(QWidget* mainWindow, AddressOpener& opener, Dialogs& dialogs);

    // Shows the window without waiting and disables the main window.
    void showWindow();

    // "OK": enables the main window and hides this one.
    void SpeedButton1Click();
    // The mail link: "mailto:" and the author's address.
    void Label3Click();
    // The home-page link: the address without the caption's trailing blank.
    void Label4Click();

protected:
    // No caption-bar buttons, but the window manager can still close the window
    // (Alt+F4); the main window must not stay disabled then.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AddressOpener& m_opener;
    Dialogs& m_dialogs;
    ShadowLabel* RxLabel1;
    ShadowLabel* RxLabel2;
    QLabel* Image1;
    QLabel* Label3;
    QLabel* Label4;
    QToolButton* SpeedButton1;
};

} // namespace orlavo::ui
