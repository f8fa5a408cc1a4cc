/*
 * Opens an address by running an opener program as a child process with the address as its only
 * argument. Failure is reported through a callback when no program is found, when it fails to
 * start, or when it ends abnormally or with a non-zero code. openAddress builds on this to show an
 * error box over a window, but only if that window still exists when the failure arrives.
 */
#include "ui/widgets/address_opener.h"

#include "ui/widgets/dialogs.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace orlavo::ui {

DesktopOpener::DesktopOpener(QString program)
    : m_program(std::move(program))
{
}

void DesktopOpener::open(const QString& address, Failed failed)
{
    // An empty program means xdg-open looked up on the PATH. If none is found, failure is reported
    // before open returns.
    const QString program =
        m_program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : m_program;
    if (program.isEmpty()) {
        failed();
        return;
    }
    // Parented to this opener, and each process that finishes or fails to start deletes itself
    // later.
    auto* opener = new QProcess(this);
    opener->setProgram(program);
    opener->setArguments({address});
    // The browser it may start writes nothing into this program's memory.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Connected through `this`: once the opener object is gone, nothing reports.
    connect(opener, &QProcess::errorOccurred, this, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // a crash also ends in finished()
        opener->deleteLater();
        failed();
    });
    connect(opener, &QProcess::finished, this,
            [opener, failed](int exitCode, QProcess::ExitStatus status) {
                opener->deleteLater();
                // A crash or a non-zero exit code counts as failure, just as a failed start does.
                if (status != QProcess::NormalExit || exitCode != 0)
                    failed();
            });
    opener->start();
}

QString openFailedText(const QString& address)
{
    return QStringLiteral("No web browser or mail program could open this address:\n\n") + address
         + QStringLiteral("\n\nSelect the address to copy it.");
}

void openAddress(AddressOpener& opener, Dialogs& dialogs, QWidget* owner, const QString& address)
{
    // The QPointer becomes null if the owner is destroyed before a late failure, so no box is
    // shown over a deleted window.
    QPointer<QWidget> window(owner);
    // dialogs is captured by reference, so it must outlive the process that reports back.
    opener.open(address, [&dialogs, window, address] {
        if (window)
            dialogs.showError(window, openFailedText(address));
    });
}

} // namespace orlavo::ui
