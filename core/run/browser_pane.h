#pragma once

#include <string>

namespace orlavo {

// The web-browser pane as the run sees it.
class BrowserPane
{
public:
    virtual ~BrowserPane() = default;
    // Starts loading the address as an HTTP GET, replacing whatever was loading.
    virtual void navigate(const std::string& url) = 0;
    // Cancels any loading in progress; the page shown so far stays.
    virtual void stop() = 0;
    // True from navigate until that navigation has finished, failed or been stopped.
    virtual bool busy() const = 0;
};

} // namespace orlavo
