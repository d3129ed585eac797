// EventPump: "let pending events run" in the middle of a handler. Every such
// place in the program goes through it, so that one depth and one rule hold
// for all of them.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

class SocketArray;

// Two kinds of pass, one depth shared by every pump of the thread:
//
// - LetPendingEventsRun(): Qt's pending window and timer events, then, when it
//   is the outermost pump, the socket events that are ready, without waiting.
// - LetWindowEventsRun(): Qt's pending window and timer events only, at any
//   depth. For handlers that hold state of their own across the pass (a press
//   or a drag in the user list): a chat handler run inside it would add or
//   remove items under their feet, so socket events wait for the loop.
//
// The rule: a pump inside a handler started by a pump runs window and timer
// events only, and one level deeper (kMaxDepth) a pump does nothing. So a
// storm of joins, messages or mouse moves can never deepen the stack without
// limit, and every socket event is still handled once, in order per
// connection, by the outermost pump or by the loop itself. While any pump
// runs window and timer events, Qt's loop hands no socket events to the
// socket arrays of the pumps alive (Qt's default dispatcher here does not
// honour QEventLoop::ExcludeSocketNotifiers).
class EventPump {
public:
    // Pumping after every step of a long loop costs more than the steps (a pass
    // of Qt's loop is about 2 µs, a queued send a few dozen ns), so Sometimes()
    // pumps at most once per this interval. The window stays responsive and
    // events still interleave with the loop.
    static constexpr std::chrono::microseconds kInterval{1000};
    // At this depth a pump does nothing.
    static constexpr int kMaxDepth = 2;

    explicit EventPump(SocketArray* sockets = nullptr);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The program's pump, for code that is handed none (the user list): the
    // newest pump alive, which is the chat server's, or else a pump without
    // sockets.
    static EventPump& Program();

    // May run any handler, this caller's own included.
    void LetPendingEventsRun();
    // The same, but only when kInterval has passed since the last pump; call
    // LetPendingEventsRun() once at the end of the loop.
    void Sometimes();
    // Window and timer events only. With a wait, keeps running them until
    // that time has passed, sleeping between passes (the held-back sockets
    // stay ready, so waiting on the loop would spin).
    void LetWindowEventsRun(std::chrono::milliseconds wait = {});

    // Pumps running now on this thread, of either kind.
    static int depth();

    // Called by every outermost pump before it takes the socket events. Tests
    // use it to make something happen at an exact point of a broadcast.
    void setProbe(std::function<void()> probe) { probe_ = std::move(probe); }

private:
    static void runWindowEvents();

    SocketArray* sockets_;
    unsigned skipped_ = 0;
    std::chrono::steady_clock::time_point last_{};
    std::function<void()> probe_;
};

}  // namespace platform
