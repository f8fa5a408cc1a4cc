/*
 * Hands the address to QDesktopServices::openUrl and drops its success result.
 */
#include "ui/address_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace orlavo::ui {

void DesktopOpener::open(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace orlavo::ui
