// AddressThrottle: at most so many log lines about one address in a window,
// so that a host that connects and leaves in a loop cannot fill the journal
// (and push the service past journald's rate limit, which would hide its own
// warnings); the lines held back are counted and the count is said.
#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

namespace service {

class AddressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    // Thirty lines in ten seconds: an office of hundreds behind one NAT
    // joining in the morning stays far below it.
    static constexpr int kLines = 30;
    static constexpr std::chrono::seconds kWindow{10};
    // Addresses remembered at most; past it, addresses beyond share one count.
    static constexpr int kAddresses = 4096;

    // Whether a line about `address` may be written now. When it may and
    // lines about it were held back in its last window, `heldBack` says how
    // many (0 otherwise).
    bool pass(const QString& address, int* heldBack, Clock::time_point now = Clock::now());

private:
    struct Window {
        Clock::time_point start;
        int written = 0;
        int held = 0;
    };
    void forgetOld(Clock::time_point now);

    QHash<QString, Window> windows_;
    std::optional<Clock::time_point> swept_;
};

}  // namespace service
