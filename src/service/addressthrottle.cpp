#include "service/addressthrottle.h"

namespace service {

void AddressThrottle::forgetOld(Clock::time_point now) {
    // A walk of every address: at most once a second, however many new
    // addresses come while the table is full.
    if (swept_ && now - *swept_ < std::chrono::seconds(1)) return;
    swept_ = now;
    for (auto it = windows_.begin(); it != windows_.end();) {
        // A window with lines held back stays until its count has been said.
        if (now - it->start >= kWindow && it->held == 0) {
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
}

bool AddressThrottle::pass(const QString& address, int* heldBack, Clock::time_point now) {
    *heldBack = 0;
    if (windows_.size() >= kAddresses && !windows_.contains(address)) forgetOld(now);
    const QString key = windows_.size() >= kAddresses && !windows_.contains(address)
                            ? QStringLiteral("other addresses")
                            : address;
    Window& w = windows_[key];
    if (w.written == 0 || now - w.start >= kWindow) {
        *heldBack = w.held;
        w = Window{now, 1, 0};
        return true;
    }
    if (w.written < kLines) {
        ++w.written;
        return true;
    }
    ++w.held;
    return false;
}

}  // namespace service
