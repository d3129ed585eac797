// LogThrottle: keeps a warning that a storm can repeat thousands of times a
// second (refused connections) from flooding the log.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// Lets one report through per interval and counts the ones held back in
// between, so the next report can say how many there were. The log is the
// process's, so a throttle is usually a function-level static shared by every
// instance of its caller. GUI thread only, like everything else here.
class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // `now` tells warn() the time; tests give a clock of their own.
    explicit LogThrottle(std::chrono::milliseconds interval,
                         std::function<Clock::time_point()> now = Clock::now)
        : interval_(interval), now_(std::move(now)) {}

    // True when the caller should report now; `heldBack` then gives the
    // number of reports held back since the last one that went through.
    bool pass(int* heldBack = nullptr) { return pass(heldBack, now_()); }
    // The same at the time `now`.
    bool pass(int* heldBack, Clock::time_point now);
    // " (and N more since the last report)" to end a report with, or
    // nothing when none were held back.
    static QString moreSince(int heldBack);
    // Reports `what` as a warning in `category` when pass() lets it through,
    // ending with the count held back; otherwise as a debug message, so that
    // with debug messages on every occurrence still shows.
    void warn(const QLoggingCategory& (*category)(), const QString& what);

private:
    std::chrono::milliseconds interval_;
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> last_;
    int held_ = 0;
};

}  // namespace platform
