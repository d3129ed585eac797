// Runs the event loop until a condition holds or a time limit passes.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace testsupport {

// Sleeps in the event loop between checks (it wakes for any event or after a
// few milliseconds), so waiting costs no CPU and a busy loop elsewhere shows.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the loop run for a while (to show that nothing more happens).
inline void settle(int ms = 50) {
    waitFor([] { return false; }, ms);
}

}  // namespace testsupport
