// EventPump: "let pending events run" in the middle of a handler.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

class SocketArray;

// Runs Qt's pending window and timer events, then the socket events that are
// ready, without waiting. Handlers started from a pump may pump again, but only
// one level deeper and for window and timer events only; deeper still, a pump
// does nothing. So a storm of joins or messages can never deepen the stack
// without limit, and every socket event is still handled once, in order per
// connection, by the outermost pump or by the loop itself.
class EventPump {
public:
    // Pumping after every step of a long loop costs more than the steps (a pass
    // of Qt's loop is about 2 µs, a queued send a few dozen ns), so Sometimes()
    // pumps at most once per this interval. The window stays responsive and
    // events still interleave with the loop.
    static constexpr std::chrono::microseconds kInterval{1000};

    explicit EventPump(SocketArray* sockets = nullptr);

    void LetPendingEventsRun();
    // The same, but only when kInterval has passed since the last pump; call
    // LetPendingEventsRun() once at the end of the loop.
    void Sometimes();

    int depth() const { return depth_; }

    // Called by every outermost pump before it takes the socket events. Tests
    // use it to make something happen at an exact point of a broadcast.
    void setProbe(std::function<void()> probe) { probe_ = std::move(probe); }

private:
    // Window and timer events only, while the sockets write their queues.
    void windowEventsOnly();

    SocketArray* sockets_;
    int depth_ = 0;
    unsigned skipped_ = 0;
    std::chrono::steady_clock::time_point last_{};
    std::function<void()> probe_;
};

}  // namespace platform
