// The service's log under pressure: a journal that does not read, and a host
// that connects and leaves in a loop.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <chrono>

#include "service/addressthrottle.h"
#include "service/logwriter.h"
#include "support/waitfor.h"

namespace {

using service::AddressThrottle;
using service::LogWriter;
using testsupport::waitFor;

// Reads what has arrived on `fd` so far, without waiting.
QByteArray readAll(int fd) {
    QByteArray got;
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) got.append(buffer, n);
    return got;
}

// A journal that stops reading cannot make a write wait: lines queue up to a
// bound, the rest are counted, and everything queued goes out in order once
// the journal reads again, followed by the count.
TEST(ServiceLog, ASlowJournalNeitherStallsTheWriterNorLosesLinesUntilTheBound) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int size = 4096;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    LogWriter writer(pair[0]);
    const QByteArray line = QByteArray(99, 'l') + '\n';
    const int lines = int(2 * LogWriter::kMaxPending / line.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < lines; ++i) writer.write(line);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_LE(writer.pending(), LogWriter::kMaxPending);
    EXPECT_GT(writer.lost(), 0);

    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        got += readAll(pair[1]);
        return got.endsWith("the log did not take them in time.\n");
    }));
    const qsizetype kept = got.count('\n') - 1;
    EXPECT_EQ(kept + got.sliced(got.lastIndexOf('\n', got.size() - 2) + 1).split(' ')[0].toInt(),
              lines);
    EXPECT_EQ(got.first(kept * line.size()), line.repeated(kept));
    ::close(pair[0]);
    ::close(pair[1]);
}

// Lines about one address pass up to the window's count; the rest are held
// back and counted, and the count comes with the next line of a later
// window. Other addresses are not held back meanwhile.
TEST(ServiceLog, LinesAboutOneAddressAreThrottledWithACount) {
    AddressThrottle throttle;
    const auto t0 = AddressThrottle::Clock::now();
    int held = -1;
    for (int i = 0; i < AddressThrottle::kLines; ++i) {
        EXPECT_TRUE(throttle.pass("10.0.0.1", &held, t0));
        EXPECT_EQ(held, 0);
    }
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(throttle.pass("10.0.0.1", &held, t0));
    EXPECT_TRUE(throttle.pass("10.0.0.2", &held, t0));
    EXPECT_EQ(held, 0);
    EXPECT_FALSE(throttle.pass("10.0.0.1", &held, t0 + AddressThrottle::kWindow / 2));
    EXPECT_TRUE(throttle.pass("10.0.0.1", &held, t0 + AddressThrottle::kWindow));
    EXPECT_EQ(held, 6);
}

// However many addresses come, the throttle remembers a bounded number.
TEST(ServiceLog, TheThrottleRemembersABoundedNumberOfAddresses) {
    AddressThrottle throttle;
    const auto t0 = AddressThrottle::Clock::now();
    int held = 0;
    for (int i = 0; i < 3 * AddressThrottle::kAddresses; ++i)
        throttle.pass(QString::number(i), &held, t0);
    // Past the bound, the addresses beyond share one count, so one of them
    // is held back after the window's lines of all of them together.
    EXPECT_FALSE(throttle.pass("one more", &held, t0));
}

}  // namespace
