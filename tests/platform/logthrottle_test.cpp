#include "platform/logthrottle.h"

#include <gtest/gtest.h>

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

}  // namespace
