// Limits that hold across connections: many connections, each within its own
// limits, together cannot take the server's memory, its sockets or the slow
// readers' place in the room. Each limit is set low here; the rule is the
// same at the programs' defaults.
#include <QRegularExpression>
#include <chrono>
#include <map>
#include <vector>

#include "platform/logtext.h"
#include "rawpeer.h"
#include "support/serverfixture.h"

namespace {

using platform::DropReason;
using platform::RefusalReason;
using testsupport::RawPeer;
using testsupport::waitFor;
using testsupport::wire;
using SharedLimits = testsupport::ServerFixture;

// A chat message with no terminator yet, `size` bytes of it.
QByteArray unfinished(qsizetype size) {
    QByteArray m =
        "MSG\x02"
        "x\x02";
    return m + QByteArray(size - m.size(), 'p');
}

// Many connections that each keep an unfinished message: the total stays
// within the budget (between passes), the longest are dropped with a count,
// and a client that pastes a shorter message on a slow link is not among
// them: it finishes, and a newcomer still joins and chats.
TEST_F(SharedLimits, UnfinishedMessagesStayWithinTheInputBudget) {
    constexpr qsizetype kBudget = 256 * 1024;
    service.server.setInputBudget(kBudget);
    qsizetype most = 0;
    service.sockets.setPassProbe([&] { most = std::max(most, service.server.inputHeld()); });

    RawPeer paster("127.0.0.1", port);
    ASSERT_TRUE(paster.send(wire("CON", {"paster"})));
    ASSERT_TRUE(waitFor([&] { return console.log.contains("paster has joined the room."); }));
    const QByteArray pasted = wire("MSG", {"paster", QByteArray(30000, 'q'), "&All"});
    ASSERT_TRUE(paster.send(pasted.first(5000)));

    std::vector<std::unique_ptr<RawPeer>> hoarders;
    for (int i = 0; i < 12; ++i) {
        hoarders.push_back(std::make_unique<RawPeer>("127.0.0.1", port));
        ASSERT_TRUE(hoarders.back()->send(unfinished(60000)));
    }
    ASSERT_TRUE(waitFor([&] {
        return service.sockets.counters()[DropReason::InputBudget] >= 8 &&
               service.server.inputHeld() <= kBudget;
    }));
    ASSERT_TRUE(paster.send(pasted.sliced(5000)));
    ASSERT_TRUE(waitFor([&] { return console.log.last().startsWith("paster: qqq"); }));

    auto newcomer = joined("newcomer");
    newcomer->say("newcomer", "still here");
    EXPECT_TRUE(waitFor([&] { return console.log.last() == "newcomer: still here"; }));
    EXPECT_LE(most, kBudget);
    EXPECT_FALSE(paster.closedByServer());
    int dropped = 0;
    for (auto& h : hoarders) dropped += h->closedByServer() ? 1 : 0;
    EXPECT_EQ(quint64(dropped), service.sockets.counters()[DropReason::InputBudget]);
}

// Many connections that each send a burst of short messages at once: they
// wait within the budget, in about the bytes they came in, and every one is
// handled in its connection's order; nobody is dropped.
TEST_F(SharedLimits, WaitingMessagesStayWithinTheInputBudgetAndAreAllHandled) {
    constexpr qsizetype kBudget = 128 * 1024;
    constexpr int kPeers = 8;
    constexpr int kEach = 4000;  // about 56 KiB each, 440 KiB in all
    service.server.setInputBudget(kBudget);
    service.server.setPassBudget(16, std::chrono::microseconds(0));  // so that they wait
    qsizetype most = 0;
    service.sockets.setPassProbe([&] { most = std::max(most, service.server.inputHeld()); });
    std::map<int, std::vector<int>> seen;  // socket -> the numbers handled, in order
    service.server.setDispatchObserver([&](int index, const QByteArray& m) {
        seen[index].push_back(m.sliced(m.lastIndexOf('\x02') + 1).toInt());
    });

    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<RawPeer>("127.0.0.1", port));
        QByteArray burst;
        for (int n = 0; n < kEach; ++n) burst += "MSG\x02z\x02" + QByteArray::number(n) + '\x04';
        ASSERT_TRUE(peers.back()->send(burst));
    }
    ASSERT_TRUE(waitFor(
        [&] {
            int done = 0;
            for (const auto& [index, numbers] : seen) done += int(numbers.size());
            return done == kPeers * kEach;
        },
        30000));
    for (const auto& [index, numbers] : seen) {
        ASSERT_EQ(numbers.size(), std::size_t(kEach)) << "socket " << index;
        for (int n = 0; n < kEach; ++n) ASSERT_EQ(numbers[std::size_t(n)], n);
    }
    EXPECT_LE(most, kBudget);
    for (auto& p : peers) EXPECT_FALSE(p->closedByServer());
    EXPECT_EQ(service.sockets.counters()[DropReason::InputBudget], 0u);
}

// One address past its limit is refused with nothing sent and no line in the
// log, while another address joins and chats; a closed connection makes room.
TEST_F(SharedLimits, OneAddressPastItsLimitIsRefusedWhileAnotherJoins) {
    service.sockets.setMaxPerAddress(3);
    std::vector<std::unique_ptr<RawPeer>> first;
    for (int i = 0; i < 3; ++i) {
        first.push_back(std::make_unique<RawPeer>("127.0.0.1", port));
        ASSERT_TRUE(waitFor([&] { return console.log.size() == i + 1; }));
    }
    RawPeer fourth("127.0.0.1", port);
    ASSERT_TRUE(fourth.isOpen());
    ASSERT_TRUE(waitFor([&] { return fourth.closedByServer(); }));
    EXPECT_TRUE(fourth.received().isEmpty());
    EXPECT_EQ(service.sockets.counters()[RefusalReason::PerAddress], 1u);

    RawPeer other("127.0.0.1", port, "127.0.0.2");
    ASSERT_TRUE(other.isOpen());
    ASSERT_TRUE(other.send(wire("CON", {"other"}) + wire("MSG", {"other", "hi", "&All"})));
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "other: hi"; }));
    EXPECT_EQ(console.log.filter(" connected!").size(), 4);

    first.front()->reset();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == " has left the room."; }));
    RawPeer again("127.0.0.1", port);
    ASSERT_TRUE(waitFor([&] { return console.log.filter(" connected!").size() == 5; }));
    EXPECT_FALSE(again.closedByServer());
}

// A sender past its allowance is read later: all its messages arrive, in
// order, spread over time, and another user's message does not wait behind
// them.
TEST_F(SharedLimits, AFastSenderIsReadLaterAndOthersGoOn) {
    service.server.setFloodLimit(64 * 1024, 16 * 1024);
    auto reader = joined("reader");
    auto fast = joined("fast");
    auto other = joined("other");
    const qsizetype before = reader->messages().size();
    QByteArray burst;
    for (int i = 0; i < 8; ++i)
        burst += wire("MSG", {"fast", QByteArray::number(i) + QByteArray(8000, 'f'), "&All"});
    const auto start = std::chrono::steady_clock::now();
    fast->send(burst);
    ASSERT_TRUE(
        waitFor([&] { return !console.log.filter(QRegularExpression("^fast: 0")).isEmpty(); }));
    other->say("other", "hello");
    ASSERT_TRUE(reader->waitForMessages(before + 9, 10000));
    const auto took = std::chrono::steady_clock::now() - start;

    QList<QByteArray> got = reader->messages().mid(before);
    const qsizetype hello = got.indexOf(wire("MSG", {"other", "hello", "&All"}).chopped(1));
    ASSERT_GE(hello, 0);
    EXPECT_LT(hello, 8) << "the other user's message waited behind the whole burst";
    got.removeAt(hello);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(
            got[i].startsWith("MSG\x02"
                              "fast\x02" +
                              QByteArray::number(i) + "ff"));
    // 64 KiB at 64 KiB a second, 16 KiB of it at once: at least 0.7 s.
    EXPECT_GE(took, std::chrono::milliseconds(600));
    EXPECT_FALSE(reader->closedByServer());
}

// Connects that are reset at once, faster than their leaves can be raised,
// do not fill the table: accepting waits while many closes do. Every one
// still leaves.
TEST_F(SharedLimits, AConnectAndResetLoopDoesNotFillTheTable) {
    service.sockets.setCloseSlice(std::chrono::microseconds(0));  // one close a pass
    int highest = 0;
    service.sockets.setPassProbe(
        [&] { highest = std::max(highest, service.sockets.upperBound()); });
    constexpr int kLoops = 400;
    for (int i = 0; i < kLoops; ++i) RawPeer("127.0.0.1", port).reset();
    ASSERT_TRUE(
        waitFor([&] { return console.log.filter(" has left the room.").size() == kLoops; }, 20000));
    EXPECT_EQ(console.log.filter(" connected!").size(), kLoops);
    EXPECT_LE(highest, int(platform::SocketArray::kClosesBeforeAccept) + 64 + 16);
}

// A name longer than the room keeps is cut, in the room, the list and the
// log; its owner still speaks under it.
TEST_F(SharedLimits, ALongNameIsCutAndItsOwnerStillSpeaks) {
    const QByteArray name(server::ChatServer::kMaxName + 40, 'n');
    const QByteArray cut = name.first(server::ChatServer::kMaxName);
    auto watcher = joined("watcher");
    RawPeer longName("127.0.0.1", port);
    ASSERT_TRUE(longName.send(wire("CON", {name}) + wire("MSG", {name, "hi", "&All"})));
    ASSERT_TRUE(waitFor([&] { return console.log.last() == QString(cut) + ": hi"; }));
    EXPECT_TRUE(console.log.contains(QString(cut) + " has joined the room."));
    ASSERT_TRUE(watcher->waitForMessages(4));
    EXPECT_EQ(watcher->messages()[2], wire("ENT", {cut}).chopped(1));
    EXPECT_EQ(watcher->messages()[3], wire("MSG", {cut, "hi", "&All"}).chopped(1));
}

// A dropped peer is named to the console as the room knows it; the console
// escapes and cuts it for its log.
TEST_F(SharedLimits, ADropNamesThePeerAsTheRoomKnowsIt) {
    service.server.setMaxMessage(300);
    RawPeer peer("127.0.0.1", port);
    const QByteArray name = "\x1b[2J" + QByteArray(200, 'n');
    ASSERT_TRUE(peer.send(wire("CON", {name})));
    ASSERT_TRUE(waitFor([&] { return !console.log.filter("has joined the room.").isEmpty(); }));
    ASSERT_TRUE(peer.send(QByteArray(301, 'x')));
    ASSERT_TRUE(waitFor([&] { return !console.drops.isEmpty(); }));
    EXPECT_EQ(console.drops[0].name, QString::fromLatin1(name));
    EXPECT_EQ(console.drops[0].reason, platform::DropReason::LongMessage);
}

}  // namespace
