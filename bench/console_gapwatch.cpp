// console_gapwatch: the console, exactly as the program runs it, with a 5 ms timer in its
// thread that measures how long the thread was away. Used by the network benchmarks to show
// that the window stays responsive while the server is loaded.
//
//   console_gapwatch          (QT_QPA_PLATFORM=offscreen; listens on port 6677)
//
// Every 100 ms it prints "gap at_ns=T max_ms=G": T is the time on the monotonic clock (the
// clock the load generator reports its windows on) and G the largest interval between two
// ticks of the timer that ended in the 100 ms before T. A free thread gives about 5 ms. (Once a
// second was too coarse: a stall just before a measuring window, such as the user list's sort
// after a join storm, counted as if it were in it.)
//
// With PARLOMINE_GAPWATCH_EVENTS set in the environment it also prints, for the same interval,
// "slowest at_ns=T ms=D what=R/E": the longest single event the thread delivered, its
// receiver's class (with the parent's class for a timer) and the event's type. A long gap with
// a short slowest event was spent outside the handlers: in the event loop, the kernel or the
// host.
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "console/frmmain.h"
#include "platform/process.h"

namespace {

constexpr qint64 kReportEveryNs = 100'000'000;

qint64 monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Times every event delivered from the event loop (not the ones sent from inside a handler:
// those count in their sender's time).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing || depth_ > 0) return QApplication::notify(receiver, event);
        // Named before delivery: the handler may delete the receiver.
        const char* what = receiver->metaObject()->className();
        const char* owner = receiver->parent() && qobject_cast<QTimer*>(receiver)
                                ? receiver->parent()->metaObject()->className()
                                : nullptr;
        const int type = int(event->type());
        ++depth_;
        const qint64 from = monotonicNs();
        const bool result = QApplication::notify(receiver, event);
        const qint64 took = monotonicNs() - from;
        --depth_;
        if (took > slowest) {
            slowest = took;
            slowestWhat = QStringLiteral("%1%2%3/%4")
                              .arg(QLatin1String(what), QLatin1String(owner ? " of " : ""),
                                   QLatin1String(owner ? owner : ""))
                              .arg(type);
        }
        return result;
    }

    bool timing = false;
    qint64 slowest = 0;
    QString slowestWhat;

private:
    int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    platform::raiseDescriptorLimit();
    TimedApplication app(argc, argv);
    app.timing = qEnvironmentVariableIsSet("PARLOMINE_GAPWATCH_EVENTS");
    app.setQuitOnLastWindowClosed(false);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    console::frmMain console;
    console.setOpenPage([](const QUrl&) {});  // a benchmark opens no browser
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &console,
                     &console::frmMain::Exit);
    console.show();
    console.load();

    qint64 last = monotonicNs(), windowStart = last, largest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = monotonicNs();
        largest = std::max(largest, now - last);
        last = now;
        if (now - windowStart >= kReportEveryNs) {
            std::printf("gap at_ns=%lld max_ms=%.2f\n", static_cast<long long>(now),
                        double(largest) / 1e6);
            if (app.timing) {
                std::printf("slowest at_ns=%lld ms=%.2f what=%s\n", static_cast<long long>(now),
                            double(app.slowest) / 1e6, qPrintable(app.slowestWhat));
                app.slowest = 0;
            }
            windowStart = now;
            largest = 0;
        }
    });
    tick.start(5);
    return app.exec();
}
