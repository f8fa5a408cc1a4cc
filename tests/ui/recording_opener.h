#pragma once

#include "ui/address_opener.h"

#include <QStringList>

// Records every address handed to the desktop instead of opening it.
class RecordingOpener : public orlavo::ui::AddressOpener
{
public:
    void open(const QString& address) override { opened.append(address); }
    QStringList opened;
};
