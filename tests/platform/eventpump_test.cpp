#include "platform/eventpump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>

#include "support/waitfor.h"

using platform::EventPump;

namespace {

// Queues `f` as a window event of the loop.
void post(std::function<void()> f) {
    QTimer::singleShot(0, qApp, std::move(f));
}

// One depth for both kinds of pass and every pump: the list's window pass,
// a server's pump inside it, and a third pass inside that, which runs nothing.
TEST(EventPump, OneDepthForEveryPumpAndNothingRunsBeyondIt) {
    EventPump server;  // the newest pump: the program's
    ASSERT_EQ(&EventPump::Program(), &server);
    std::vector<int> seen;
    bool deepestRan = false;
    post([&] {
        seen.push_back(EventPump::depth());
        post([&] {
            seen.push_back(EventPump::depth());
            post([&] { deepestRan = true; });
            EventPump::Program().LetWindowEventsRun();
            seen.push_back(deepestRan ? -1 : EventPump::depth());
        });
        server.LetPendingEventsRun();
    });
    EventPump::Program().LetWindowEventsRun();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(EventPump::depth(), 0);
    EXPECT_FALSE(deepestRan);
    // The loop itself runs it later.
    EXPECT_TRUE(testsupport::waitFor([&] { return deepestRan; }));
}

// A waiting pass runs what comes in while it waits, and returns.
TEST(EventPump, WaitingPassRunsTimersUntilItsTimeIsUp) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    EventPump::Program().LetWindowEventsRun(std::chrono::milliseconds(30));
    EXPECT_GT(ticks, 1);
}

}  // namespace
