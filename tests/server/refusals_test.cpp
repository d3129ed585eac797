// What the server reports when it refuses a connection.
#include <gtest/gtest.h>

#include "server/chatserver.h"
#include "support/recordingconsole.h"

using platform::SocketControl;

namespace {

// A socket array whose every client socket, up to the highest index there
// can be, is connected; or, with room, one whose Accept fails.
class BusySockets : public SocketControl {
public:
    explicit BusySockets(int upperBound) : upperBound_(upperBound) {}
    int upperBound() const override { return upperBound_; }
    void load(int index) override { upperBound_ = std::max(upperBound_, index); }
    void unload(int) override {}
    int State(int index) const override { return index <= connected_ ? Connected : Closed; }
    void Close(int) override {}
    void setLocalPort(int, quint16) override {}
    quint16 LocalPort(int) const override { return 0; }
    bool Listen(int, QString*) override { return true; }
    bool Accept(int, qintptr) override { return false; }
    bool SendData(int, const QByteArray&) override { return false; }
    QByteArray GetData(int) override { return {}; }
    QString LocalIP(int) const override { return {}; }
    QString RemoteHostIP(int) const override { return {}; }
    quint32 serial(int) const override { return 0; }
    void drop(int, platform::DropReason) override {}

private:
    int upperBound_;
    int connected_ = upperBound_;
};

// A refusal reaches the console with the peer's address and the limit it met;
// the chat log shows none (the console words it elsewhere).
TEST(Refusals, FullPoolRefusalsReachTheConsole) {
    testsupport::RecordingConsole console;
    BusySockets sockets(SocketControl::kMaxIndex);
    server::ChatServer server(&console, testsupport::kServerName);
    server.attach(&sockets);
    for (int i = 0; i < 3; ++i) {
        server.connectionRequest(0, 100 + i);
        server.connectionRefused({platform::RefusalReason::PoolFull, "10.0.0.9", 32766});
    }
    server.connectionRefused({platform::RefusalReason::PerAddress, "10.0.0.8", 1000});
    ASSERT_EQ(console.refusals.size(), 4);
    EXPECT_EQ(console.refusals[0].reason, platform::RefusalReason::PoolFull);
    EXPECT_EQ(console.refusals[0].address, "10.0.0.9");
    EXPECT_EQ(console.refusals[3].reason, platform::RefusalReason::PerAddress);
    EXPECT_EQ(console.refusals[3].limit, 1000);
    EXPECT_TRUE(console.log.isEmpty());
}

// With room in the pool, a request the server did not take failed in the
// socket layer (its socket could not be watched), which reported it: the
// pool was not full, and the console must not say it was.
TEST(Refusals, RequestNotTakenWithRoomInThePoolIsNoFullPool) {
    testsupport::RecordingConsole console;
    BusySockets sockets(5);
    server::ChatServer server(&console, testsupport::kServerName);
    server.attach(&sockets);
    server.connectionRequest(0, 100);
    server.connectionRefused({platform::RefusalReason::PoolFull, "10.0.0.9", 32766});
    EXPECT_TRUE(console.refusals.isEmpty());
    EXPECT_TRUE(console.log.isEmpty());
}

}  // namespace
