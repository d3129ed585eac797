// Events that come in while a connection's messages wait to be handled, made
// to happen between two passes of the socket array. The server handles one
// message per pass here, so that messages stay in flight across passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "server/rawpeer.h"
#include "support/serveraccess.h"
#include "support/serverfixture.h"

using testsupport::RawPeer;
using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

class Interleaving : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        service.server.setPassBudget(1, std::chrono::microseconds{0});
    }
    void TearDown() override {
        service.sockets.setPassProbe({});
        ServerFixture::TearDown();
    }
    // Runs `step` once, at the start of the first pass after `when` holds.
    void between(std::function<bool()> when, std::function<void()> step) {
        service.sockets.setPassProbe([this, when, step, done = false]() mutable {
            if (done || !when()) return;
            done = true;
            step();
        });
    }
    // The texts of the chat messages `client` has received, in order.
    static QList<QByteArray> chat(testsupport::LoopbackClient& client) {
        QList<QByteArray> texts;
        for (const QByteArray& m : client.messages())
            if (m.startsWith("MSG")) texts << m.split('\x02')[2];
        return texts;
    }
    int indexOf(const QString& name) {
        const auto& clients = ChatServerAccess::clients(service.server);
        for (int i = 1; i <= clients.upperBound(); ++i)
            if (clients[i].Name == name) return i;
        return 0;
    }
};

TEST_F(Interleaving, ConnectionIsNotReadWhileItsMessagesWait) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    const int annIndex = indexOf("ann");
    // "one" and "two" come in one read; "three" and the start of "four"
    // arrive while "two" still waits, the rest of "four" afterwards.
    between([&] { return console.log.contains("ann: one"); },
            [&] {
                ann->send(
                    "MSG\x02"
                    "ann\x02three\x02&All\x04MSG\x02"
                    "ann\x02"
                    "fo");
            });
    std::size_t waitingBehindTwo = 99;
    service.server.setDispatchObserver([&](int index, const QByteArray& message) {
        if (index == annIndex && message.contains("\x02two\x02"))
            waitingBehindTwo = ChatServerAccess::waitingMessages(service.server, annIndex);
    });
    ann->send(
        "MSG\x02"
        "ann\x02one\x02&All\x04MSG\x02"
        "ann\x02two\x02&All\x04");
    ASSERT_TRUE(waitFor([&] { return console.log.contains("ann: three"); }));
    // Had the server read ann while "two" waited, "three" would have been
    // waiting behind it.
    EXPECT_EQ(waitingBehindTwo, 0u);
    ann->send("ur\x02&All\x04");
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() >= 4; }));
    // A late duplicate would come before anything sent afterwards.
    ann->say("ann", "five");
    ASSERT_TRUE(waitFor([&] { return chat(*bob).size() >= 5; }));
    const QList<QByteArray> said{"one", "two", "three", "four", "five"};
    EXPECT_EQ(chat(*bob), said);
    ASSERT_TRUE(waitFor([&] { return chat(*ann).size() >= 5; }));
    EXPECT_EQ(chat(*ann), said);
    EXPECT_EQ(console.log.filter("ann: "),
              (QStringList{"ann: one", "ann: two", "ann: three", "ann: four", "ann: five"}));
}

// A close that comes while messages wait, as an end of stream or as a reset,
// takes effect once they are handled: every client sees the messages, then
// the leave, and the server goes on.
TEST_F(Interleaving, CloseWhileMessagesWaitComesAfterThem) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "end of stream");
        auto bob = joined("bob");
        RawPeer ann("127.0.0.1", port);
        ASSERT_TRUE(ann.isOpen());
        ann.send(testsupport::wire("CON", {"ann"}));
        ASSERT_TRUE(waitFor([&] { return console.users.contains("ann"); }));
        between([&] { return console.log.last() == "ann: one"; },
                [&] {
                    if (reset) {
                        ann.reset();
                    } else {
                        ann.shutdownWrite();
                    }
                });
        ann.send(
            "MSG\x02"
            "ann\x02one\x02&All\x04MSG\x02"
            "ann\x02two\x02&All\x04MSG\x02"
            "ann\x02three\x02&All\x04");
        ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann has left the room."; }));
        EXPECT_EQ(console.log.mid(console.log.lastIndexOf("ann: one")),
                  (QStringList{"ann: one", "ann: two", "ann: three", "ann has left the room."}));
        QList<QByteArray> seen;
        ASSERT_TRUE(waitFor([&] {
            seen = bob->messages();
            return seen.size() >= 7;  // its ENT and list, ann's ENT, three messages, LEA
        }));
        EXPECT_EQ(seen.mid(3), (QList<QByteArray>{"MSG\x02"
                                                  "ann\x02one\x02&All",
                                                  "MSG\x02"
                                                  "ann\x02two\x02&All",
                                                  "MSG\x02"
                                                  "ann\x02three\x02&All",
                                                  "LEA\x02"
                                                  "ann"}));
        EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
        bob.reset();
        ASSERT_TRUE(waitFor([&] { return console.users.size() == 1; }));
        service.sockets.setPassProbe({});
    }
    auto carl = joined("carl");  // the server goes on
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "carl"}));
}

// Each close is a leave that goes to everyone: peers that all close at once
// are raised a slice at a time, with the loop's other events between the
// slices, and every one of them leaves.
TEST_F(Interleaving, ClosesThatComeAtOnceAreRaisedASliceAPass) {
    service.sockets.setCloseSlice(std::chrono::microseconds{0});  // one per pass
    auto bob = joined("bob");
    std::vector<std::unique_ptr<testsupport::LoopbackClient>> leaving;
    for (const char* name : {"c1", "c2", "c3", "c4", "c5"}) leaving.push_back(joined(name));
    auto left = [&] { return console.log.filter("has left the room.").size(); };
    qsizetype atLastPass = 0, mostInOnePass = 0;
    bool closed = false;
    service.sockets.setPassProbe([&] {
        mostInOnePass = std::max(mostInOnePass, left() - atLastPass);
        atLastPass = left();
        // All five end their streams between two passes: the next pass
        // finds them all.
        if (!closed) leaving.clear();
        closed = true;
    });
    bob->say("bob", "bye, all");  // brings the next pass
    ASSERT_TRUE(waitFor([&] { return left() == 5; }));
    mostInOnePass = std::max(mostInOnePass, left() - atLastPass);  // the last pass's
    EXPECT_EQ(mostInOnePass, 1);
    ASSERT_TRUE(waitFor([&] {
        const QList<QByteArray> seen = bob->messages();
        return std::count_if(seen.begin(), seen.end(),
                             [](const QByteArray& m) { return m.startsWith("LEA"); }) == 5;
    }));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
    service.sockets.setCloseSlice(platform::SocketArray::kCloseSlice);
}

TEST_F(Interleaving, ConnectionClosedWhileItsJoinIsHandledLeavesNoListEntry) {
    auto watcher = joined("watcher");
    auto ann = connect();
    between([&] { return console.users.contains("ann"); }, [&] { ann->close(); });
    // The join and a message in one read: the close comes between them.
    ann->send(
        "CON\x02"
        "ann\x04MSG\x02"
        "ann\x02hi\x02&All\x04");
    ASSERT_TRUE(waitFor([&] { return console.log.contains("ann has left the room."); }));
    EXPECT_EQ(console.log.mid(console.log.indexOf("ann has joined the room.")),
              (QStringList{"ann has joined the room.", "ann: hi", "ann has left the room."}));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "watcher"}));
    EXPECT_TRUE(waitFor([&] {
        return watcher->messages().contains(
            "LEA\x02"
            "ann");
    }));
}

// Messages of two senders that wait side by side are handled in turns, and
// every client receives them in the one order they were handled in.
TEST_F(Interleaving, EveryClientSeesTheSendersInOneOrder) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    auto carl = joined("carl");
    QList<QByteArray> handled;
    service.server.setDispatchObserver(
        [&](int, const QByteArray& message) { handled << message.split('\x02')[2]; });
    QByteArray fromAnn, fromBob;
    for (int i = 0; i < 40; ++i) {
        fromAnn += testsupport::wire("MSG", {"ann", "a" + QByteArray::number(i), "&All"});
        fromBob += testsupport::wire("MSG", {"bob", "b" + QByteArray::number(i), "&All"});
    }
    ann->send(fromAnn);
    bob->send(fromBob);
    ASSERT_TRUE(waitFor([&] { return chat(*carl).size() == 80; }));
    ASSERT_TRUE(waitFor([&] { return chat(*ann).size() == 80 && chat(*bob).size() == 80; }));
    EXPECT_EQ(chat(*carl), handled);
    EXPECT_EQ(chat(*ann), handled);
    EXPECT_EQ(chat(*bob), handled);
    // Both wait from the first pass, one message is handled a pass, and a
    // turn ends with the pass: they took turns all the way, one message each.
    QByteArray senders;
    for (const QByteArray& text : handled) senders += text.front();
    EXPECT_EQ(senders.count("aa") + senders.count("bb"), 0) << senders.toStdString();
}

TEST_F(Interleaving, NewcomerOnAReusedSocketGetsNothingOfTheLeaveBeforeIt) {
    auto ann = joined("ann");  // socket 1
    auto bob = joined("bob");  // socket 2
    ann->close();
    ASSERT_TRUE(waitFor([&] { return console.log.contains("ann has left the room."); }));
    auto carl = joined("carl");
    EXPECT_EQ(ChatServerAccess::clients(service.server)[1].Name, "carl");
    // Its first bytes are its own arrival and the list.
    ASSERT_GE(carl->messages().size(), 2);
    EXPECT_EQ(carl->messages()[0],
              "ENT\x02"
              "carl");
    EXPECT_TRUE(carl->messages()[1].startsWith("LST"));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob", "carl"}));
    EXPECT_TRUE(waitFor([&] {
        return bob->messages().contains(
            "LEA\x02"
            "ann");
    }));
}

}  // namespace
