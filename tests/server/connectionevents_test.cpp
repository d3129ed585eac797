// The server end to end: real clients on loopback join, chat and leave.
#include <gtest/gtest.h>

#include "support/serveraccess.h"
#include "support/serverfixture.h"

using testsupport::LoopbackClient;
using testsupport::ServerFixture;
using testsupport::waitFor;
using testsupport::wire;

namespace {

using ChatServer = ServerFixture;

// Builds the expected list message as messages() returns it: command, \x02, then the names joined
// by \r\n, without the closing \x04.
QByteArray lst(const QByteArray& list) {
    return "LST\x02" + list;
}

TEST_F(ChatServer, JoinIsAnnouncedToEveryoneAndTheNewcomerGetsTheList) {
    auto watcher = connect();  // connected, never joined: still receives broadcasts
    EXPECT_EQ(console.log.last(), "system 800000 > 127.0.0.1 connected!");

    auto ann = connect();
    ann->join("ann");
    // Two messages, because the broadcast of a join goes to the newcomer as well; the list follows
    // it and already holds the newcomer's own name.
    ASSERT_TRUE(ann->waitForMessages(2));
    EXPECT_EQ(ann->messages(), (QList<QByteArray>{"ENT\x02"
                                                  "ann",
                                                  lst("Chat Server\r\nann")}));
    // The watcher gets the arrival alone: the list is sent to the newcomer only.
    ASSERT_TRUE(watcher->waitForMessages(1));
    EXPECT_EQ(watcher->messages(), QList<QByteArray>{"ENT\x02"
                                                     "ann"});
    EXPECT_EQ(console.log.last(), "ann has joined the room.");
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "ann"}));

    auto bob = joined("bob");
    EXPECT_EQ(bob->messages().last(), lst("Chat Server\r\nann\r\nbob"));
}

TEST_F(ChatServer, UserListCarriesEveryNameInTheWireCodec) {
    // Bytes of the upper half, the euro sign (0x80) and an unassigned byte
    // (0x81) among them, come back in the list as they were sent.
    auto zoe = connect();
    zoe->send(wire("CON", {"Zo\xEB \x80\x81\xFF"}));
    ASSERT_TRUE(zoe->waitForMessages(2));
    auto ann = joined("ann");
    EXPECT_EQ(ann->messages().last(), lst("Chat Server\r\nZo\xEB \x80\x81\xFF\r\nann"));
}

TEST_F(ChatServer, ChatInTheWireCodecIsRelayedByteForByte) {
    auto zoe = connect();
    zoe->send(wire("CON", {"Zo\xEB"}));
    ASSERT_TRUE(zoe->waitForMessages(2));
    auto ann = joined("ann");
    const QByteArray said = wire("MSG", {"Zo\xEB", "\x80\x81\xE9\xFF", "&All"});
    zoe->send(said);
    ASSERT_TRUE(ann->waitForMessages(3));
    // messages() leaves off the closing \x04, so it is put back before comparing with the bytes
    // that were sent.
    EXPECT_EQ(ann->messages().last() + '\x04', said);
    // The log holds decoded text: 0x80 becomes U+20AC, while 0x81, 0xE9 and 0xFF become the code
    // points of the same value.
    EXPECT_EQ(console.log.last(), QString::fromUtf16(u"Zo\u00EB: \u20AC\u0081\u00E9\u00FF"));
}

TEST_F(ChatServer, ClientThatNeverJoinedLeavesWithAnEmptyName) {
    auto watcher = joined("ann");
    auto ghost = connect();
    ghost->close();
    // The third message is the leave; the first two are ann's own arrival and list. The ghost's
    // connecting sent her nothing.
    ASSERT_TRUE(watcher->waitForMessages(3));
    EXPECT_EQ(watcher->messages().last(), "LEA\x02");
    EXPECT_EQ(console.log.last(), " has left the room.");
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "ann"}));
}

TEST_F(ChatServer, NamesThatDifferOnlyInCaseShareOneListEntry) {
    auto first = joined("Bob");
    auto second = joined("bob");
    // The console matches names without regard to case, so the second join replaces "Bob" with
    // "bob". The list on the wire is made per connection and keeps both.
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
    EXPECT_EQ(second->messages().last(), lst("Chat Server\r\nBob\r\nbob"));
    first->close();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "Bob has left the room."; }));
    // The leave of "Bob" matches the shared entry and removes it, although the connection named
    // "bob" is still open.
    EXPECT_EQ(console.users, QStringList{"Chat Server"});
}

TEST_F(ChatServer, JoiningUnderTheServersNameReplacesItsEntry) {
    auto impostor = joined("chat server");
    EXPECT_EQ(console.users, QStringList{"chat server"});
}

TEST_F(ChatServer, LineBreaksInAJoinNameCannotForgeUsers) {
    auto watcher = connect();
    auto mallory = joined("mallory\r\nChat Server\rEve\nBob");
    // Each \r and each \n becomes one space, so the \r\n after "mallory" leaves two. Kept as they
    // were, the breaks would split this name into several entries, since \r\n separates names in
    // the list.
    const QString shown = "mallory  Chat Server Eve Bob";
    EXPECT_EQ(ChatServerAccess::clients(service.server)[2].Name, shown);
    EXPECT_EQ(watcher->messages().first(), "ENT\x02" + shown.toLatin1());
    EXPECT_TRUE(console.log.contains(shown + " has joined the room."));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", shown}));
    auto newcomer = joined("ann");
    EXPECT_EQ(newcomer->messages().last(), lst("Chat Server\r\n" + shown.toLatin1() + "\r\nann"));
}

TEST_F(ChatServer, AUserWhoseNameHadALineBreakChatsUnderTheNameShown) {
    auto watcher = joined("watcher");
    auto ann = joined("Ann\r\nLee");
    // The client goes on using the name with the line break in it. The server has to clean the
    // sender field the way it cleaned the join name, or the two would differ and the message would
    // be dropped as spoofed.
    ann->say("Ann\r\nLee", "hello");
    ASSERT_TRUE(waitFor([&] { return !console.log.filter(": hello").isEmpty(); }));
    EXPECT_EQ(console.log.filter(": hello"), QStringList{"Ann  Lee: hello"});
    ASSERT_TRUE(waitFor([&] { return watcher->messages().last().startsWith("MSG"); }));
    EXPECT_EQ(watcher->messages().last(), wire("MSG", {"Ann  Lee", "hello", "&All"}).chopped(1));
}

TEST_F(ChatServer, RejoiningReplacesTheConnectionsOwnListEntry) {
    auto bob = joined("bob");
    auto ann = joined("ann");
    // Covers a new name, an empty one, a return from empty to a name, and a change in case alone.
    for (const char* name : {"anna", "", "Annie", "annie"}) {
        // Counted before the join, so that the wait below ends on this join's broadcast and not on
        // an earlier one.
        const qsizetype seen = bob->messages().size();
        ann->join(name);
        ASSERT_TRUE(waitFor([&] { return bob->messages().size() > seen; }));
        EXPECT_EQ(bob->messages().last(), "ENT\x02" + QByteArray(name));
        EXPECT_EQ(console.log.last(), QString(name) + " has joined the room.");
        // The previous name is gone after each round. An empty name still takes an entry here,
        // though the list on the wire leaves it out.
        EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob", name}));
    }
    ann->close();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "annie has left the room."; }));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
}

TEST_F(ChatServer, EmptyNameIsLeftOutOfTheList) {
    auto nobody = joined("");
    EXPECT_EQ(nobody->messages().last(), lst("Chat Server"));
}

TEST_F(ChatServer, MessageToOneUserReachesEveryClientAndTheLog) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    auto watcher = connect();
    ann->say("ann", "psst", "bob");
    const QByteArray relayed =
        "MSG\x02"
        "ann\x02psst\x02"
        "bob";
    // The recipient field does not limit delivery: the sender, bob and a client that never joined
    // all receive the message, with "bob" still in its last field.
    for (LoopbackClient* c : {ann.get(), bob.get(), watcher.get()}) {
        ASSERT_TRUE(waitFor([&] { return c->messages().contains(relayed); }));
    }
    EXPECT_TRUE(console.log.contains("ann: psst"));
}

TEST_F(ChatServer, SpoofedAndMalformedMessagesAreDroppedSilently) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    const qsizetype logged = console.log.size();
    const qsizetype seen = bob->messages().size();
    ann->say("bob", "it was me");  // someone else's name
    ann->send(
        "msg\x02"
        "ann\x02hi\x02&All\x04");  // lower-case command
    ann->send(
        "MSG\x04"
        "CONann\x04"
        "ENT\x02x\x04");  // too short, no separator, server-only
    ann->send(
        "MSG\x02"
        "ann\x04");  // no text field
    auto stranger = connect();
    // A connection that never joined has an empty name, so this sender field matches it; comparing
    // names is not enough to reject the message.
    stranger->say("", "hi");        // never joined
    ann->say("ann", "still here");  // the connection stays open
    // ann's bad messages went out before "still here" on the same connection, so they have been
    // dealt with once bob receives it. Had one been relayed, it would stand ahead of it in the
    // comparison below.
    ASSERT_TRUE(waitFor([&] { return bob->messages().size() > seen; }));
    EXPECT_EQ(bob->messages().mid(seen), QList<QByteArray>{"MSG\x02"
                                                           "ann\x02still here\x02&All"});
    EXPECT_EQ(console.log.mid(logged + 1), QStringList{"ann: still here"});  // +1: "connected!"
}

// The console calls its operator for a user's message only, so it is told
// whose each message was.
TEST_F(ChatServer, TheConsoleIsToldWhetherAMessageWasTheOperators) {
    auto ann = joined("ann");
    ann->say("ann", "wake up");
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann: wake up"; }));
    EXPECT_EQ(console.operatorLines, 0);
    service.server.sendServerMessage("hello", "&All");
    // No wait is needed: the operator's message is logged before sendServerMessage returns.
    EXPECT_EQ(console.log.last(), "Chat Server: hello");
    EXPECT_EQ(console.operatorLines, 1);
}

TEST_F(ChatServer, ClosedSocketIsReusedAndTheTableKeepsItsSize) {
    auto a = joined("a");
    auto b = joined("b");
    auto c = joined("c");
    EXPECT_EQ(service.server.ClientsUpperBound(), 3);
    b->close();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "b has left the room."; }));
    EXPECT_EQ(console.addresses.last(), "127.0.0.1");  // the leave's, read before the close
    // The slot stays in the table with its fields cleared, so a and c keep their indexes.
    EXPECT_TRUE(ChatServerAccess::clients(service.server)[2].RemoteIP.isEmpty());
    auto d = joined("d");
    // The newcomer takes over index 2, which b had, instead of extending the table to 4. The
    // server's table and the socket array use the same indexes, so both bounds must stay at 3.
    EXPECT_EQ(ChatServerAccess::clients(service.server)[2].Name, "d");
    EXPECT_EQ(service.server.ClientsUpperBound(), 3);
    EXPECT_EQ(service.sockets.upperBound(), 3);
}

}  // namespace
