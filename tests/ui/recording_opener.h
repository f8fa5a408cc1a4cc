#pragma once

#include "ui/widgets/address_opener.h"

#include <QStringList>

// Records every address handed to the desktop instead of opening it; with
// `fail` set, reports each one as not opened, as a desktop without a web
// browser or mail program does.
class RecordingOpener : public orlavo::ui::AddressOpener
{
public:
    void open(const QString& address, Failed failed) override
    {
        opened.append(address);
        if (fail)
            failed();
    }
    QStringList opened;
    bool fail = false;
};
