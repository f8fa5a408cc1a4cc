/*
 * Sends a desktop notification through the freedesktop Notify method on the session bus. It either
 * queues the call or blocks for the reply, and records in m_delivered whether the notification got
 * out.
 */
#include "ui/widgets/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace orlavo::ui {

void DbusNotifier::notify(const QString& summary, const QString& body)
{
    // Reset first, so a return on a missing bus leaves delivered() false.
    m_delivered = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The body is plain text; servers that read markup must not take an
    // engine's words for it.
    QString plain = body.toHtmlEscaped();
    // Notify's arguments in order: application name, replaces-id 0 for a new notification, icon
    // name, summary, body, no actions, no hints, and expire timeout -1, which leaves the duration
    // to the server.
    call << QStringLiteral("Orlavo 2000") << 0u << QStringLiteral("orlavo2000") << summary << plain
         << QStringList() << QVariantMap() << -1;
    if (!m_wait) {
        // send only queues the message, so true here means queued, not answered.
        m_delivered = bus.send(call);
        return;
    }
    // Blocks for at most 3000 ms; an error reply or a timeout counts as not delivered.
    m_delivered = bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

} // namespace orlavo::ui
