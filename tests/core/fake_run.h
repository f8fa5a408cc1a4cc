#pragma once

#include "core/run/browser_pane.h"
#include "core/run/tick_counter.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orlavo::test {

// Records what the run asks of the pane. A navigation stays busy until the
// test finishes it, as a real page does.
class FakeBrowser : public BrowserPane
{
public:
    void navigate(const std::string& url) override
    {
        calls.push_back("navigate " + url);
        if (failNavigate)
            throw std::runtime_error("navigation refused");
        isBusy = true;
    }
    void stop() override
    {
        calls.push_back("stop");
        isBusy = false;
    }
    bool busy() const override { return isBusy; }

    std::vector<std::string> calls;
    bool isBusy = false;
    bool failNavigate = false;
};

// Time that moves only when the test moves it.
class FakeClock : public TickCounter
{
public:
    explicit FakeClock(std::uint64_t start = 0) : ms(start) {}
    std::uint64_t now() const override { return ms; }
    std::uint64_t ms;
};

} // namespace orlavo::test
