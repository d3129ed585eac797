// The socket array's writing when it falls behind: real sockets on loopback.
#include <gtest/gtest.h>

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

// A broadcast to every peer, pass after pass, while each pass writes only a
// few of the queues: the list of queues to write holds each waiting queue
// about once, not once per broadcast that found it written.
TEST(SocketWriting, TheListOfQueuesToWriteStaysAsLongAsThePeersWhileTheWritingIsBehind) {
    Acceptor events;
    platform::SocketArray sockets{&events};
    events.sockets = &sockets;
    QString error;
    ASSERT_TRUE(sockets.Listen(0, &error)) << error.toStdString();
    constexpr int kPeers = 64;
    std::vector<std::unique_ptr<LoopbackClient>> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.push_back(std::make_unique<LoopbackClient>(sockets.LocalPort(0)));
    ASSERT_TRUE(waitFor([&] { return events.connected == kPeers; }));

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

}  // namespace
