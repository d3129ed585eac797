#include "platform/logthrottle.h"

#include <gtest/gtest.h>

#include "support/logcapture.h"

namespace {

using namespace std::chrono_literals;
using platform::LogThrottle;

TEST(LogThrottle, LetsOneReportThroughPerIntervalAndCountsTheRest) {
    LogThrottle throttle(60s);
    const auto start = std::chrono::steady_clock::now();
    int heldBack = -1;
    EXPECT_TRUE(throttle.pass(&heldBack, start));
    EXPECT_EQ(heldBack, 0);
    EXPECT_FALSE(throttle.pass(&heldBack, start + 1s));
    EXPECT_FALSE(throttle.pass(&heldBack, start + 59s));
    EXPECT_TRUE(throttle.pass(&heldBack, start + 60s));
    EXPECT_EQ(heldBack, 2);
    // The count starts again, and so does the interval.
    EXPECT_FALSE(throttle.pass(&heldBack, start + 119s));
    EXPECT_TRUE(throttle.pass(&heldBack, start + 120s));
    EXPECT_EQ(heldBack, 1);
}

Q_LOGGING_CATEGORY(lcThrottled, "parlomine.throttled", QtWarningMsg)

// What the log shows of a storm with debug messages off: one warning, then
// after the interval the next one with the count of those held back between.
TEST(LogThrottle, WarnsOncePerIntervalWithTheCountHeldBack) {
    testsupport::LogCapture log("parlomine.*.debug=false");
    auto now = LogThrottle::Clock::now();
    LogThrottle throttle(1s, [&] { return now; });
    for (int i = 0; i < 3; ++i) throttle.warn(lcThrottled, "refused");
    ASSERT_EQ(log.all().size(), 1);
    EXPECT_EQ(log.all()[0].type, QtWarningMsg);
    EXPECT_EQ(log.all()[0].text, "refused");
    now += 999ms;
    throttle.warn(lcThrottled, "refused");
    ASSERT_EQ(log.all().size(), 1);
    now += 1ms;  // the interval has passed
    throttle.warn(lcThrottled, "refused");
    ASSERT_EQ(log.all().size(), 2);
    EXPECT_EQ(log.all()[1].type, QtWarningMsg);
    EXPECT_EQ(log.all()[1].text, "refused (and 3 more since the last report)");
}

TEST(LogThrottle, DebugMessagesOnShowEveryOccurrence) {
    testsupport::LogCapture log("parlomine.*.debug=true");
    LogThrottle throttle(60s);
    for (int i = 0; i < 3; ++i) throttle.warn(lcThrottled, "refused");
    ASSERT_EQ(log.all().size(), 3);
    EXPECT_EQ(log.all()[0].type, QtWarningMsg);
    EXPECT_EQ(log.all()[1].type, QtDebugMsg);
    EXPECT_EQ(log.all()[2].type, QtDebugMsg);
}

}  // namespace
