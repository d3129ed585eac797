// The socket pool's rules, on a recorded socket facility: a process here may
// hold 20000 descriptors at most, so a full pool of 32766 cannot be real.
#include <gtest/gtest.h>

#include <QList>
#include <vector>

#include "server/chatserver.h"
#include "support/qtprinters.h"
#include "support/recordingconsole.h"
#include "support/serveraccess.h"

using platform::SocketControl;

namespace {

// Keeps one state per index in a vector and opens no descriptors, so 32766 connections cost only
// memory. Index 0 is the listener; clients start at 1.
class RecordedSockets : public SocketControl {
public:
    RecordedSockets() { states.push_back(Closed); }
    int upperBound() const override { return int(states.size()) - 1; }
    // Growing past the end fills any gap with Closed entries; an index already in the table keeps
    // its state.
    void load(int index) override {
        if (index >= int(states.size())) states.resize(std::size_t(index) + 1, Closed);
    }
    // The table shrinks only from its end: with 1 to 4 loaded, unloading 2 leaves the upper bound
    // at 4, and unloading 4 then brings it to 3. Entry 0 is never popped, so the bound cannot fall
    // below 0.
    void unload(int index) override {
        states.at(std::size_t(index)) = kAbsent;
        while (states.size() > 1 && states.back() == kAbsent) states.pop_back();
    }
    int State(int index) const override { return states.at(std::size_t(index)); }
    void Close(int index) override { states.at(std::size_t(index)) = Closed; }
    void setLocalPort(int, quint16) override {}
    quint16 LocalPort(int) const override { return 0; }
    bool Listen(int, QString*) override { return true; }
    bool Accept(int index, qintptr) override {
        states.at(std::size_t(index)) = Connected;
        return true;
    }
    // The index is noted before the state is looked at, so sends to closed sockets are recorded
    // too, though they return false.
    bool SendData(int index, const QByteArray&) override {
        sends << index;
        return State(index) == Connected;
    }
    QByteArray GetData(int) override { return {}; }
    QString LocalIP(int) const override { return "10.0.0.1"; }
    QString RemoteHostIP(int index) const override { return QString("peer%1").arg(index); }
    quint32 serial(int) const override { return 0; }
    void drop(int, platform::DropReason) override {}

    static constexpr int kAbsent = -1;
    std::vector<int> states;
    QList<int> sends;
};

class SocketPool : public ::testing::Test {
protected:
    void SetUp() override { server.attach(&sockets); }
    void connect(int count) {
        // The descriptors are mere numbers, since Accept ignores them.
        for (int i = 0; i < count; ++i) server.connectionRequest(0, 1000 + i);
    }
    testsupport::RecordingConsole console;
    RecordedSockets sockets;
    // Declared after the console and the sockets, so it is destroyed before the objects it points
    // to.
    server::ChatServer server{&console, testsupport::kServerName};
};

TEST_F(SocketPool, FirstConnectionTakesSocketOneAndGrowsTheTable) {
    EXPECT_EQ(server.ClientsUpperBound(), 0);
    connect(1);
    EXPECT_EQ(sockets.upperBound(), 1);
    EXPECT_EQ(server.ClientsUpperBound(), 1);
    EXPECT_EQ(ChatServerAccess::clients(server)[1].RemoteIP, "peer1");
    EXPECT_EQ(console.log, QStringList{"system 800000 > peer1 connected!"});
}

// Socket 2 of three is free, so the newcomer gets 2 and neither upper bound moves.
TEST_F(SocketPool, TheFirstClosedSocketIsReused) {
    connect(3);
    sockets.Close(2);
    EXPECT_EQ(server.AcceptClient(7), 2);
    EXPECT_EQ(sockets.upperBound(), 3);
    EXPECT_EQ(server.ClientsUpperBound(), 3);
}

TEST_F(SocketPool, FullPoolRefusesWithoutATrace) {
    connect(SocketControl::kMaxIndex);
    ASSERT_EQ(sockets.upperBound(), 32766);
    console.log.clear();
    // 0 can mean "none free" because it is the listener's index, never a client's.
    EXPECT_EQ(server.FindFreeSocket(), 0);
    server.connectionRequest(0, 99);
    EXPECT_TRUE(console.log.isEmpty());
    EXPECT_EQ(sockets.upperBound(), 32766);
    // One close anywhere in the full table makes room again, at that very index.
    sockets.Close(32000);
    EXPECT_EQ(server.FindFreeSocket(), 32000);
}

TEST_F(SocketPool, BroadcastTriesEveryClientSocketInAscendingOrder) {
    server.Broadcast("x");
    EXPECT_TRUE(sockets.sends.isEmpty());  // the listener alone never sends
    connect(5);
    sockets.Close(2);
    sockets.Close(4);
    server.Broadcast("x");
    // 2 and 4 are closed but still tried: a send that fails does not end the round.
    EXPECT_EQ(sockets.sends, (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(SocketPool, CloseAllSocketsLeavesTheListenerAlone) {
    connect(4);
    server.CloseAllSockets();
    // A bound of 0 means that the clients were unloaded, not just closed, and that entry 0
    // remains.
    EXPECT_EQ(sockets.upperBound(), 0);
    EXPECT_EQ(server.ClientsUpperBound(), 0);
    EXPECT_TRUE(ChatServerAccess::clients(server).empty());
}

}  // namespace
