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

// The freedesktop notification service on the session bus. Sending never
// waits; without a session bus or service nothing is shown.
class DbusNotifier : public DesktopNotifier
{
public:
    void notify(const QString& summary, const QString& body) override;
};

} // namespace orlavo::ui
