#pragma once

#include "ui/widgets/desktop_notifier.h"

#include <QStringList>

// Keeps what would have gone to the desktop, "summary: body" each.
class RecordingNotifier : public orlavo::ui::DesktopNotifier
{
public:
    void notify(const QString& summary, const QString& body) override { sent << summary + ": " + body; }
    QStringList sent;
};
