#pragma once

#include <QEventLoop>

namespace orlavo::cli {

// Runs the event loop until the callback `start` is handed says it is done
// (not at all when it said so before start returned).
template <typename Start>
void waitUntilDone(Start start)
{
    QEventLoop loop;
    bool done = false;
    start([&] {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

} // namespace orlavo::cli
