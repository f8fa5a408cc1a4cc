#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace orlavo::ui {

class Dialogs;

// Hands an address (mail or web) to the desktop exactly as it is written.
class AddressOpener
{
public:
    using Failed = std::function<void()>;
    virtual ~AddressOpener() = default;
    // `failed` runs, at once or later, when no program could open the address.
    virtual void open(const QString& address, Failed failed) = 0;
};

// Runs the desktop's opener program (xdg-open) with the address as its one
// argument. The address does not pass through QUrl, which rewrites
// percent-encoded letters, digits and "-._~" (%2E becomes "."): the affiliate
// address must reach the browser byte for byte.
class DesktopOpener : public QObject, public AddressOpener
{
public:
    // program: the opener to run; empty means xdg-open from the PATH.
    explicit DesktopOpener(QString program = {});
    // Fails when there is no opener program, when it cannot start, or when it
    // ends with an error (no web browser or mail program set up).
    void open(const QString& address, Failed failed) override;

private:
    QString m_program;
};

// Opens the address for a window. When it cannot be opened, an error box over
// `owner` shows the address, selectable, so the user can copy it.
void openAddress(AddressOpener& opener, Dialogs& dialogs, QWidget* owner, const QString& address);
// The error box's text for an address that could not be opened.
QString openFailedText(const QString& address);

} // namespace orlavo::ui
