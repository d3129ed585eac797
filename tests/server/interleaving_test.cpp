// Handlers that run inside other handlers' broadcasts, forced at an exact
// point through the event pump's probe.
#include <gtest/gtest.h>

#include "support/serveraccess.h"
#include "support/serverfixture.h"

using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

using Interleaving = ServerFixture;

TEST_F(Interleaving, ArrivalDuringABroadcastIsHandledOnceAndInOrder) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    // While "one" is being broadcast, "two" and the start of "three" arrive on
    // the same connection; the rest of "three" comes afterwards.
    bool sent = false;
    console.onChatLine = [&] {
        if (sent) return;
        sent = true;
        ann->send(
            "MSG\x02"
            "ann\x02two\x02&All\x04MSG\x02"
            "ann\x02th");
    };
    ann->say("ann", "one");
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann: two"; }));
    ann->send("ree\x02&All\x04");
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann: three"; }));
    EXPECT_EQ(console.log.filter("ann: "), (QStringList{"ann: one", "ann: two", "ann: three"}));
    const auto chat = [&] {
        QList<QByteArray> texts;
        for (const QByteArray& m : bob->messages())
            if (m.startsWith("MSG")) texts << m.split('\x02')[2];
        return texts;
    };
    ASSERT_TRUE(waitFor([&] { return chat().size() >= 3; }));
    // A late duplicate would come before anything sent afterwards.
    ann->say("ann", "four");
    ASSERT_TRUE(waitFor([&] { return chat().size() >= 4; }));
    EXPECT_EQ(chat(), (QList<QByteArray>{"one", "two", "three", "four"}));
}

TEST_F(Interleaving, LastWordsAndCloseDuringOwnBroadcastAreHandledBeforeTheLeave) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    // While "one" is being broadcast, "two" arrives and ann closes: both come
    // out of the same read, the data first.
    bool done = false;
    service.pump.setProbe([&] {
        if (done) return;
        done = true;
        // Closing with unread input would send a reset, and the kernel drops
        // what a reset overtakes: read everything first, so that ann's FIN
        // follows "two" in order.
        service.sockets.FlushAll();
        ann->poll();
        ann->say("ann", "two");
        ann->close();
    });
    ann->say("ann", "one");
    ASSERT_TRUE(waitFor([&] { return console.log.contains("ann has left the room."); }));
    testsupport::settle();
    EXPECT_EQ(console.log.mid(console.log.indexOf("ann: one")),
              (QStringList{"ann: one", "ann: two", "ann has left the room."}));
    QList<QByteArray> seen;
    ASSERT_TRUE(waitFor([&] {
        seen = bob->messages().mid(2);  // after its own ENT and the list
        return seen.size() >= 3;
    }));
    EXPECT_EQ(seen, (QList<QByteArray>{"MSG\x02"
                                       "ann\x02one\x02&All",
                                       "MSG\x02"
                                       "ann\x02two\x02&All",
                                       "LEA\x02"
                                       "ann"}));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
}

TEST_F(Interleaving, ConnectionClosedDuringItsJoinLeavesNoListEntry) {
    auto watcher = joined("watcher");
    auto ann = connect();
    service.pump.setProbe([&] {
        ann->close();  // while "ENT ann" is being broadcast
        service.pump.setProbe({});
    });
    ann->join("ann");
    ASSERT_TRUE(waitFor([&] { return console.log.contains("ann has left the room."); }));
    testsupport::settle();
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "watcher"}));
    EXPECT_TRUE(
        watcher->messages().contains("LEA\x02"
                                     "ann"));
}

TEST_F(Interleaving, LeaveKeepsToItsOwnRecordWhenTheIndexIsReusedMeanwhile) {
    auto ann = joined("ann");  // socket 1
    auto bob = joined("bob");  // socket 2
    std::unique_ptr<testsupport::LoopbackClient> carl;
    service.pump.setProbe([&] {
        // While "LEA ann" is being broadcast, a new client takes socket 1.
        carl = std::make_unique<testsupport::LoopbackClient>(port);
        service.pump.setProbe({});
    });
    ann->close();
    ASSERT_TRUE(waitFor([&] { return console.log.contains("ann has left the room."); }));
    ASSERT_TRUE(waitFor(
        [&] { return ChatServerAccess::clients(service.server)[1].RemoteIP == "127.0.0.1"; }));
    carl->join("carl");
    ASSERT_TRUE(waitFor([&] { return console.users.contains("carl"); }));
    EXPECT_EQ(ChatServerAccess::clients(service.server)[1].Name, "carl");
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob", "carl"}));
    EXPECT_TRUE(
        bob->messages().contains("LEA\x02"
                                 "ann"));
}

}  // namespace
