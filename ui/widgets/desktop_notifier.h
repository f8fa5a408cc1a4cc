#pragma once

#include <QString>

namespace orlavo::ui {

// A desktop notification: the program passes the desktop's own service,
// tests pass one that records.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    virtual void notify(const QString& summary, const QString& body) = 0;
};

// The freedesktop notification service on the session bus; without a
// session bus or service nothing is shown. The window's never waits; a
// process about to end waits for the service's answer (a short while at
// most), so that the notification is not lost with it.
class DbusNotifier : public DesktopNotifier
{
public:
    explicit DbusNotifier(bool waitForAnswer = false) : m_wait(waitForAnswer) {}
    void notify(const QString& summary, const QString& body) override;
    // False when the last notify found no session bus or no answer came.
    bool delivered() const { return m_delivered; }

private:
    bool m_wait = false;
    bool m_delivered = false;
};

} // namespace orlavo::ui
