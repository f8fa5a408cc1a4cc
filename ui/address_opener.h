#pragma once

#include <QString>

namespace orlavo::ui {

// Hands an address (mail or web) to the desktop; the result is ignored.
class AddressOpener
{
public:
    virtual ~AddressOpener() = default;
    virtual void open(const QString& address) = 0;
};

// Opens addresses through QDesktopServices.
class DesktopOpener : public AddressOpener
{
public:
    void open(const QString& address) override;
};

} // namespace orlavo::ui
