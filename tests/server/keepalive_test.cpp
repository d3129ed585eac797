// What the server asks of the system for every accepted connection, read
// back from the accepted sockets.
//
// A client that vanishes without a close (a laptop put to sleep, a cable
// pulled) must not stay in the room for hours: the server's side of every
// connection is probed, so the system ends it within about two minutes and
// the server's close handling sends its "LEA". The vanishing itself cannot be
// staged on loopback without privileges; the timings the system will apply
// are checked instead.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "support/keepaliveprobe.h"
#include "support/serverfixture.h"

namespace {

using KeepAlive = testsupport::ServerFixture;

TEST_F(KeepAlive, AcceptedClientsAreGivenUpWithinTwoMinutesOfSilence) {
    auto ann = joined("Ann");
    auto bob = connect();  // connected, never joined: probed all the same
    const std::vector<int> accepted = testsupport::acceptedSockets(port);
    ASSERT_EQ(accepted.size(), 2u);
    for (int fd : accepted) {
        const testsupport::KeepAliveTimings t = testsupport::keepAliveOf(fd);
        EXPECT_TRUE(t.on);
        // Idle: probes go out and, unanswered, end the connection.
        EXPECT_GT(t.probes, 0);
        EXPECT_LE(t.idleLossSeconds(), 120);
        // Messages queued to the vanished peer: their retransmission gives up
        // as soon, instead of the system's quarter of an hour.
        EXPECT_GT(t.unacknowledgedLimitMs, 0);
        EXPECT_LE(t.unacknowledgedLimitMs, 120 * 1000);
    }
}

// Every message goes out at once, even while the peer has not yet
// acknowledged the one before. With Nagle's algorithm a small message waits
// for that acknowledgement, which the peer may hold back some 40 ms: a slow
// reader's messages then trickle at a few a round trip, and the whole room
// with it. The server gathers what it writes itself.
TEST_F(KeepAlive, AcceptedClientsAreWrittenWithoutWaitingForAcknowledgements) {
    auto ann = joined("Ann");
    auto bob = connect();
    const std::vector<int> accepted = testsupport::acceptedSockets(port);
    ASSERT_EQ(accepted.size(), 2u);
    for (int fd : accepted) {
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        EXPECT_NE(noDelay, 0);
    }
}

}  // namespace
