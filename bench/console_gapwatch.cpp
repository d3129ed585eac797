// console_gapwatch: the console, exactly as the program runs it, with a 5 ms timer in its
// thread that measures how long the thread was away. Used by the network benchmarks to show
// that the window stays responsive while the server is loaded.
//
//   console_gapwatch          (QT_QPA_PLATFORM=offscreen; listens on port 6677)
//
// Once a second it prints "gap at_ns=T max_ms=G": T is the time on the monotonic clock (the
// clock the load generator reports its windows on) and G the largest interval between two
// ticks of the timer during the second before T. A free thread gives about 5 ms.
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "console/frmmain.h"
#include "platform/process.h"

namespace {

qint64 monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    platform::RaiseDescriptorLimit();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    frmMain console;
    console.setOpenPage([](const QUrl&) {});  // a benchmark opens no browser
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &console,
                     &frmMain::Exit);
    console.show();
    console.Load();

    qint64 last = monotonicNs(), windowStart = last, largest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = monotonicNs();
        largest = std::max(largest, now - last);
        last = now;
        if (now - windowStart >= 1'000'000'000) {
            std::printf("gap at_ns=%lld max_ms=%.2f\n", static_cast<long long>(now),
                        double(largest) / 1e6);
            windowStart = now;
            largest = 0;
        }
    });
    tick.start(5);
    return app.exec();
}
