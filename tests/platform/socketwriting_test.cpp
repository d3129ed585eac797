// The socket array's writing when it falls behind: real sockets on loopback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/sockets/socketarray.h"
#include "support/loopbackclient.h"
#include "support/waitfor.h"

namespace {

using testsupport::LoopbackClient;
using testsupport::waitFor;

// Takes every connection into the next socket.
class Acceptor : public platform::SocketEvents {
public:
    void connectionRequest(int, qintptr requestId) override {
        sockets->load(connected + 1);
        if (sockets->Accept(connected + 1, requestId)) ++connected;
    }
    void DataArrival(int, qint64) override {}
    void closeEvent(int index) override { sockets->Close(index); }

    platform::SocketArray* sockets = nullptr;
    int connected = 0;
};

// `count` loopback peers, connected and accepted by `events` into `sockets`.
std::vector<std::unique_ptr<LoopbackClient>> connectPeers(platform::SocketArray& sockets,
                                                          Acceptor& events, int count) {
    events.sockets = &sockets;
    QString error;
    EXPECT_TRUE(sockets.Listen(0, &error)) << error.toStdString();
    std::vector<std::unique_ptr<LoopbackClient>> peers;
    for (int i = 0; i < count; ++i)
        peers.push_back(std::make_unique<LoopbackClient>(sockets.LocalPort(0)));
    EXPECT_TRUE(waitFor([&] { return events.connected == count; }));
    return peers;
}

// A broadcast to every peer, pass after pass, while each pass writes only a
// few of the queues: the list of queues to write holds each waiting queue
// about once, not once per broadcast that found it written.
TEST(SocketWriting, TheListOfQueuesToWriteStaysAsLongAsThePeersWhileTheWritingIsBehind) {
    Acceptor events;
    platform::SocketArray sockets{&events};
    constexpr int kPeers = 64;
    const auto peers = connectPeers(sockets, events, kPeers);
    ASSERT_EQ(events.connected, kPeers);

    sockets.setWriteSlice(std::chrono::microseconds(0));  // 16 queues a pass
    for (int round = 0; round < 2000; ++round) {
        for (int i = 1; i <= kPeers; ++i) ASSERT_TRUE(sockets.SendData(i, "x\x04"));
        sockets.dispatchPending();
    }
    // Some 32,000 entries when every broadcast appends the written ones again.
    EXPECT_LE(sockets.writeListCapacity(), std::size_t(16 * kPeers));

    // And everything still goes out, every message once.
    sockets.flushAll();
    for (auto& peer : peers) ASSERT_TRUE(peer->waitForMessages(2000));
    for (auto& peer : peers) EXPECT_EQ(peer->messages().size(), 2000);
}

// A reader that fell behind holds the oldest output of all. Once its kernel
// takes more, its queue goes out with the next write slice, ahead of the
// queues that got output since: behind them it would wait a whole walk of
// the queues again, and fall further behind with every message.
TEST(SocketWriting, AReaderThatFellBehindIsWrittenFirstOnceTheKernelTakesMore) {
    Acceptor events;
    platform::SocketArray sockets{&events};
    constexpr int kPeers = 40;
    const auto peers = connectPeers(sockets, events, kPeers);
    ASSERT_EQ(events.connected, kPeers);
    LoopbackClient& behind = *peers.back();  // socket kPeers, the last to be walked

    // Its kernel takes no more: the rest waits in its queue.
    const QByteArray block(256 * 1024, 'b');
    for (int i = 0; i < 200 && sockets.outputMemory() == 0; ++i) {
        ASSERT_TRUE(sockets.SendData(kPeers, block));
        sockets.flushAll();
    }
    ASSERT_GT(sockets.outputMemory(), 0) << "the kernel took everything";

    // A message for everyone, in socket order, then the slow reader reads
    // all it has: the kernel has room for it again.
    for (int i = 1; i <= kPeers; ++i) ASSERT_TRUE(sockets.SendData(i, "m\x04"));
    qsizetype read = 0;
    for (int quiet = 0; quiet < 3;) {
        usleep(10000);
        const qsizetype now = behind.received().size();
        quiet = now == read ? quiet + 1 : 0;
        read = now;
    }

    // One pass, writing a slice of 16 queues: the slow reader's among them.
    sockets.setWriteSlice(std::chrono::microseconds(0));
    sockets.dispatchPending();
    EXPECT_GT(behind.received().size(), read);
    EXPECT_TRUE(peers[kPeers - 2]->received().isEmpty()) << "the slice wrote every queue";

    // And everything goes out, once: the slow reader's backlog ends with the
    // message.
    for (int i = 0; i < 1000 && !behind.received().endsWith("m\x04"); ++i) {
        sockets.flushAll();
        usleep(2000);
    }
    EXPECT_TRUE(
        behind.received().endsWith("b"
                                   "m\x04"));
    for (int i = 0; i < kPeers - 1; ++i) {
        ASSERT_TRUE(peers[i]->waitForMessages(1));
        EXPECT_EQ(peers[i]->messages(), QList<QByteArray>{"m"});
    }
}

}  // namespace
