// LogThrottle: keeps a warning that a storm can repeat thousands of times a
// second (refused connections) from flooding the log.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <optional>

namespace platform {

// Lets one report through per interval and counts the ones held back in
// between, so the next report can say how many there were. The log is the
// process's, so a throttle is usually a function-level static shared by every
// instance of its caller. GUI thread only, like everything else here.
class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit LogThrottle(std::chrono::milliseconds interval) : interval_(interval) {}

    // The time every throttle goes by: the steady clock, or the one a test
    // puts in (null: the steady clock again), so that a minute can pass at once.
    static void setClock(Clock::time_point (*clock)());
    static Clock::time_point currentTime();

    // True when the caller should report now; `heldBack` then gives the
    // number of reports held back since the last one that went through.
    bool pass(int* heldBack = nullptr, Clock::time_point now = currentTime());
    // " (and N more since the last report)" to end a report with, or
    // nothing when none were held back.
    static QString moreSince(int heldBack);
    // Reports `what` as a warning in `category` when pass() lets it through,
    // ending with the count held back; otherwise as a debug message, so that
    // with debug messages on every occurrence still shows.
    void warn(const QLoggingCategory& (*category)(), const QString& what);

private:
    std::chrono::milliseconds interval_;
    std::optional<Clock::time_point> last_;
    int held_ = 0;
};

}  // namespace platform
