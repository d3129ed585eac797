// Which peers the server drops, and what it says when it does.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "chat/protocol.h"
#include "platform/sockets/socketarray.h"
#include "server/rawpeer.h"
#include "support/namedrows.h"
#include "support/serverfixture.h"

using testsupport::RawPeer;
using testsupport::ServerFixture;
using testsupport::waitFor;
using testsupport::wire;

namespace {

using testsupport::PrintTo;
using Dropping = ServerFixture;

// A long chat message from the operator, shared by every queue it goes to.
QString longMessage() {
    return chat::buildMessage(chat::Command::Chat,
                              {"Chat Server", QString(60000, QChar('z')), "&All"});
}

// In a large room the user list alone can be longer than the cap on a peer's
// unread output; the newcomer still receives it, and stays.
TEST_F(Dropping, ANewcomerGetsAUserListLongerThanTheOutputCap) {
    constexpr qsizetype kCap = 8 * 1024;
    service.sockets.setOutputLimits(kCap, platform::SocketArray::kOutputBudget);
    std::vector<std::unique_ptr<testsupport::LoopbackClient>> room;
    QByteArray expected =
        "LST\x02"
        "Chat Server";
    for (int i = 0; i < 40; ++i) {
        const QString name = QString(250, QChar('a' + i % 26)) + QString::number(i);
        room.push_back(joined(name));
        expected += "\r\n" + name.toLatin1();
    }
    expected += "\r\nnewcomer";
    ASSERT_GT(expected.size(), kCap);
    auto newcomer = connect();
    newcomer->join("newcomer");
    ASSERT_TRUE(waitFor([&] {
        newcomer->poll();
        return newcomer->messages().size() >= 2 || newcomer->closedByServer();
    }));
    EXPECT_EQ(newcomer->messages().value(1), expected);
    // Still there once its own message has come back through the server.
    newcomer->say("newcomer", "still here");
    ASSERT_TRUE(waitFor([&] {
        return newcomer->messages().contains("MSG\x02newcomer\x02still here\x02&All") ||
               newcomer->poll();
    }));
    EXPECT_FALSE(newcomer->closedByServer());
    EXPECT_FALSE(console.log.contains("newcomer has left the room."));
}

// A peer that closed while output waited for it holds none of that output
// while its last messages are handled: nothing more will be written to it,
// and the budget could not reach it there.
TEST_F(Dropping, APeerThatClosedHoldsNoOutputWhileItsLastMessagesAreHandled) {
    RawPeer sleeper("127.0.0.1", port);
    ASSERT_TRUE(sleeper.send(wire("CON", {"sleeper"})));
    ASSERT_TRUE(waitFor([&] { return console.log.contains("sleeper has joined the room."); }));
    const QString message = longMessage();
    for (int i = 0; i < 400 && service.sockets.outputMemory() < 1024 * 1024; ++i) {
        service.server.Broadcast(message);
    }
    ASSERT_GE(service.sockets.outputMemory(), 1024 * 1024);

    qsizetype heldMeanwhile = -1;
    service.server.setDispatchObserver([&](int, const QByteArray& m) {
        if (m.contains("last words")) heldMeanwhile = service.sockets.outputMemory();
    });
    // Sent before the loop runs again, so that one read takes both.
    ASSERT_TRUE(sleeper.send(wire("MSG", {"sleeper", "last words", "&All"})));
    sleeper.shutdownWrite();
    ASSERT_TRUE(waitFor([&] { return console.log.contains("sleeper has left the room."); }));
    EXPECT_EQ(console.log.filter("sleeper: "), QStringList{"sleeper: last words"});
    EXPECT_EQ(heldMeanwhile, 0);
}

struct DropCase {
    const char* name;
    platform::DropReason reason;  // as the console is told
    // What the drop is counted as, for the service's status line: slow
    // readers, over the output budget, oversize.
    std::array<quint64, 3> counted;
    // Brings the server to drop the peer `victim`, which never reads.
    std::function<void(server::ChatService&, testsupport::RecordingConsole&, RawPeer& victim)>
        provoke;
};

class DropReports : public ServerFixture, public ::testing::WithParamInterface<DropCase> {};

// Every drop for a limit reaches the console before the leave, naming the
// peer's address, its name and the reason.
TEST_P(DropReports, NameThePeerAndTheReason) {
    RawPeer victim("127.0.0.1", port);
    ASSERT_TRUE(victim.send(wire("CON", {"victim"})));
    ASSERT_TRUE(waitFor([&] { return console.log.contains("victim has joined the room."); }));
    GetParam().provoke(service, console, victim);
    ASSERT_TRUE(waitFor([&] { return console.log.contains("victim has left the room."); }));
    EXPECT_EQ(console.addresses.last(), "127.0.0.1") << "the leave does not say where it came from";
    ASSERT_EQ(console.drops.size(), 1);
    EXPECT_EQ(console.drops[0].name, "victim");
    EXPECT_EQ(console.drops[0].address, "127.0.0.1");
    EXPECT_EQ(console.drops[0].reason, GetParam().reason);
    using platform::DropReason;
    const platform::SocketCounters& counters = service.sockets.counters();
    const std::array<quint64, 3> counted{counters[DropReason::OutputCap],
                                         counters[DropReason::OutputBudget],
                                         counters[DropReason::LongMessage]};
    EXPECT_EQ(counted, GetParam().counted);
}

INSTANTIATE_TEST_SUITE_P(
    Dropping, DropReports,
    ::testing::Values(
        DropCase{
            "OutputPastItsCap",
            platform::DropReason::OutputCap,
            {1, 0, 0},
            [](server::ChatService& service, testsupport::RecordingConsole& console, RawPeer&) {
                service.sockets.setOutputLimits(256 * 1024, platform::SocketArray::kOutputBudget);
                for (int i = 0; i < 2000 && !console.log.contains("victim has left the room."); ++i)
                    service.server.Broadcast(longMessage());
            }},
        DropCase{
            "AllOutputPastTheBudget",
            platform::DropReason::OutputBudget,
            {0, 1, 0},
            [](server::ChatService& service, testsupport::RecordingConsole& console, RawPeer&) {
                service.sockets.setOutputLimits(platform::SocketArray::kOutputCap, 256 * 1024);
                for (int i = 0; i < 2000 && !console.log.contains("victim has left the room."); ++i)
                    service.server.Broadcast(longMessage());
            }},
        DropCase{
            "MessageTooLong",
            platform::DropReason::LongMessage,
            {0, 0, 1},
            [](server::ChatService& service, testsupport::RecordingConsole&, RawPeer& victim) {
                service.server.setMaxMessage(100);
                EXPECT_TRUE(victim.send(wire("MSG", {"victim", QByteArray(200, 'x'), "&All"})));
            }}),
    testsupport::RowName());

}  // namespace
