// FloodGate: a fair share of the server for each sender. A connection may
// send so many bytes a second, with a burst; what it sends beyond that is
// handled later, and until then the connection is not read (its messages
// wait, so its reading is held), so TCP slows the sender down. Nothing is
// dropped and the room's order is kept: the others' messages go on meanwhile.
#pragma once

#include <QtGlobal>
#include <chrono>

namespace server {

// A connection's allowance, kept in its record. A record never charged yet
// holds a full burst.
struct FloodCredit {
    qint64 milliBytes = 0;  // thousandths of a byte, so that slow refills add up exactly
    qint64 atMs = -1;       // when it was last brought up to date; -1: never
};

class FloodGate {
public:
    using Clock = std::chrono::steady_clock;
    // Every message counts as at least this many bytes: each one costs the
    // server a broadcast to every client, however short it is.
    static constexpr qint64 kMinCharge = 1024;

    // `rate` bytes a second with a burst of `burst` bytes; a rate of 0 lets
    // everything through.
    void set(qint64 rate, qint64 burst) {
        rate_ = rate;
        burst_ = burst;
    }
    bool enabled() const { return rate_ > 0; }

    // Whether the connection may have its next message handled now: while its
    // credit is above zero. A message may take it below zero, so that one
    // longer than the burst still goes through, and then pays for itself.
    bool allows(FloodCredit& credit, Clock::time_point now) const;
    // Charges a handled message of `bytes` bytes.
    void charge(FloodCredit& credit, qsizetype bytes) const;
    // When a connection that allows() refused has credit again.
    Clock::time_point due(const FloodCredit& credit) const;

private:
    static qint64 ms(Clock::time_point t);
    void refill(FloodCredit& credit, qint64 nowMs) const;

    qint64 rate_ = 0;  // bytes a second, which is milli-bytes a millisecond
    qint64 burst_ = 0;
};

}  // namespace server
