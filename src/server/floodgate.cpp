#include "server/floodgate.h"

#include <algorithm>

namespace server {

qint64 FloodGate::ms(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

void FloodGate::refill(FloodCredit& credit, qint64 nowMs) const {
    const qint64 full = burst_ * 1000;
    if (credit.atMs < 0) {
        credit.milliBytes = full;
    } else if (nowMs > credit.atMs) {
        // Capped before the multiplication: a connection idle for months
        // would overflow it, and is full anyway.
        const qint64 elapsed = std::min(nowMs - credit.atMs, full / rate_ + 1);
        credit.milliBytes = std::min(full, credit.milliBytes + elapsed * rate_);
    }
    credit.atMs = std::max(credit.atMs, nowMs);
}

bool FloodGate::allows(FloodCredit& credit, Clock::time_point now) const {
    if (!enabled()) return true;
    refill(credit, ms(now));
    return credit.milliBytes > 0;
}

void FloodGate::charge(FloodCredit& credit, qsizetype bytes) const {
    if (enabled()) credit.milliBytes -= std::max<qint64>(bytes, kMinCharge) * 1000;
}

FloodGate::Clock::time_point FloodGate::due(const FloodCredit& credit) const {
    // The first millisecond at which the credit is above zero again.
    const qint64 missing = std::max<qint64>(0, -credit.milliBytes) + 1;
    const qint64 wait = (missing + rate_ - 1) / rate_;
    return Clock::time_point(std::chrono::milliseconds(credit.atMs + wait));
}

}  // namespace server
