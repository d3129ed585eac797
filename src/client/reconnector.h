// Reconnector: when to try a lost connection again, waiting longer each time.
#pragma once

#include <QObject>
#include <QTimer>

namespace client {

// Waits 1, 2, 4, ... seconds between attempts, never more than 30, so a
// server that is down for a while is not hammered and one that comes back is
// found again within half a minute. attempt() fires when a wait is over; the
// caller makes the attempt and, when it fails, schedules the next.
class Reconnector : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kMaxDelayMs = 30000;

    explicit Reconnector(QObject* parent = nullptr);

    // Starts the next wait and gives its length in milliseconds; the wait
    // after it is twice as long, up to the limit.
    int schedule();
    // Cancels a wait in progress. The next wait stays as long as it was.
    void stop() { timer_.stop(); }
    // The next wait is the first one again: the last attempt got in.
    void reset() { nextDelayMs_ = firstDelayMs_; }
    bool waiting() const { return timer_.isActive(); }

    // Other waits than 1 s doubling up to 30 s; tests make them short.
    void setDelays(int firstMs, int maxMs);

signals:
    void attempt();

private:
    QTimer timer_;
    int firstDelayMs_ = kFirstDelayMs;
    int maxDelayMs_ = kMaxDelayMs;
    int nextDelayMs_ = kFirstDelayMs;
};

}  // namespace client
