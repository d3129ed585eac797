// What the server does with peers that break its limits, and when it runs out
// of descriptors.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include "server/rawpeer.h"
#include "support/guards.h"
#include "support/namedrows.h"
#include "support/serveraccess.h"
#include "support/serverfixture.h"

using testsupport::LoopbackClient;
using testsupport::RawPeer;
using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

using Limits = ServerFixture;

TEST_F(Limits, EndlessMessageIsDroppedAsIfThePeerHadClosed) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    // Up to 1 MiB without a terminator, stopping as soon as the server hangs up.
    const QByteArray chunk(16 * 1024, 'x');
    ann->send(
        "MSG\x02"
        "ann\x02");
    for (int i = 0; i < 64 && !ann->poll(); ++i) {
        ann->send(chunk);
        testsupport::settle(5);
    }
    ASSERT_TRUE(ann->waitForClose());
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann has left the room."; }));
    EXPECT_TRUE(
        bob->messages().contains("LEA\x02"
                                 "ann"));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
    EXPECT_TRUE(ChatServerAccess::clients(service.server)[1].Buffer.isEmpty());
}

// The same chat line at the longest accepted length and one character longer,
// sent in one write and one byte per read of the server.
struct CapCase {
    const char* name;
    qsizetype extra;  // characters beyond the longest accepted message
    bool bytewise;
};

class InputCap : public ServerFixture, public ::testing::WithParamInterface<CapCase> {};

TEST_P(InputCap, AppliesToTheMessageLengthHoweverItArrives) {
    const CapCase& c = GetParam();
    auto bob = joined("bob");
    RawPeer ann("127.0.0.1", port);
    ASSERT_TRUE(ann.isOpen());
    ann.send(testsupport::wire("CON", {"ann"}));
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann has joined the room."; }));

    const QByteArray head =
        "MSG\x02"
        "ann\x02";
    const QByteArray tail = "\x02&All";
    const qsizetype textLength =
        server::ChatServer::kMaxMessage - head.size() - tail.size() + c.extra;
    // The message and, behind it, a short one that is handled only if the
    // connection survives the first.
    const QByteArray message = head + QByteArray(textLength, 't') + tail + '\x04';
    const QByteArray after = testsupport::wire("MSG", {"ann", "after", "&All"});
    if (c.bytewise) {
        for (qsizetype i = 0; i < message.size() && ann.send(message.mid(i, 1)); ++i) {
            service.sockets.dispatchPending();
        }
    } else {
        ann.send(message);
    }
    ann.send(after);

    if (c.extra > 0) {
        ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann has left the room."; }));
        EXPECT_FALSE(console.log.contains("ann: after"));
        EXPECT_TRUE(waitFor([&] { return ann.closedByServer(); }));
    } else {
        ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann: after"; }));
        const qsizetype chat = console.log.indexOf(QRegularExpression("^ann: t+$"));
        ASSERT_GE(chat, 0);
        EXPECT_EQ(console.log[chat].size(), 5 + textLength);
        EXPECT_TRUE(waitFor([&] { return bob->messages().size() >= 5; }, 10000));
        EXPECT_EQ(bob->messages()[3], message.chopped(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, InputCap,
                         ::testing::Values(CapCase{"LongestInOneWrite", 0, false},
                                           CapCase{"LongestByteByByte", 0, true},
                                           CapCase{"OneOverInOneWrite", 1, false},
                                           CapCase{"OneOverByteByByte", 1, true}),
                         testsupport::RowName());

TEST_F(Limits, PeerThatStopsReadingIsDroppedAndTheOthersGoOn) {
    auto talker = joined("talker");
    auto reader = joined("reader");
    auto sleeper = joined("sleeper");  // never reads again
    const QString text(60 * 1024 - 100, QChar('y'));
    for (int i = 0; i < 600 && !console.log.contains("sleeper has left the room."); ++i) {
        talker->say("talker", text);
        talker->poll();
        reader->poll();
        testsupport::settle(1);
    }
    ASSERT_TRUE(console.log.contains("sleeper has left the room."));
    talker->say("talker", "after");
    const QByteArray after =
        "MSG\x02talker\x02"
        "after\x02&All";
    EXPECT_TRUE(waitFor([&] { return reader->messages().contains(after); }, 10000));
}

int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count - 3;  // ".", ".." and the directory's own descriptor
}

// How often the event loop goes round while it has nothing to do for `ms`
// milliseconds: one timer ends the wait, so a loop that sleeps passes a few
// times, and one that a ready descriptor keeps awake passes thousands.
// A count, not a time: it does not depend on how busy the machine is.
int loopPassesWhileIdle(int ms) {
    int passes = 0;
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] { ++passes; });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return passes;
}

// Passes an idle loop may make in that time: the timer's own, and a few for
// whatever else the platform wakes it for.
constexpr int kIdlePasses = 20;

TEST_F(Limits, HalfClosedClientsLastMessageIsRelayedThenItLeaves) {
    auto bob = joined("bob");
    RawPeer ann("127.0.0.1", port);
    ann.send(testsupport::wire("CON", {"ann"}));
    ASSERT_TRUE(waitFor([&] { return console.users.contains("ann"); }));
    // Its last words and its FIN arrive together; it still reads.
    ann.send(testsupport::wire("MSG", {"ann", "last", "&All"}));
    ann.shutdownWrite();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann has left the room."; }));
    EXPECT_TRUE(console.log.contains("ann: last"));
    EXPECT_TRUE(waitFor([&] { return ann.closedByServer(); }));
    EXPECT_TRUE(waitFor([&] {
        const QList<QByteArray> m = bob->messages();
        return m.size() >= 5 && m[m.size() - 2] ==
                                    "MSG\x02"
                                    "ann\x02"
                                    "last\x02&All";
    }));
    // The socket it leaves behind must not keep the loop awake.
    EXPECT_LE(loopPassesWhileIdle(300), kIdlePasses);
}

TEST_F(Limits, OutOfDescriptorsRefusesWithoutSpinningAndRecovers) {
    const testsupport::DescriptorLimitGuard limit;
    ASSERT_TRUE(limit.ok());
    rlimit tight = limit.saved();
    tight.rlim_cur = rlim_t(openDescriptors() + 11);  // room for about five clients
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    std::vector<std::unique_ptr<LoopbackClient>> clients;
    bool refused = false;
    for (int i = 0; i < 12 && !refused; ++i) {
        auto c = std::make_unique<LoopbackClient>(port);
        if (!c->isOpen()) {
            // The test's own end took the last descriptor: give it one more, so
            // that the server is the one that runs out.
            ++tight.rlim_cur;
            ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
            c = std::make_unique<LoopbackClient>(port);
        }
        ASSERT_TRUE(c->isOpen()) << "the test itself ran out of descriptors";
        const qsizetype logged = console.log.size();
        ASSERT_TRUE(waitFor([&] { return console.log.size() > logged || c->poll(); }));
        refused = c->closedByServer();
        clients.push_back(std::move(c));
    }
    ASSERT_TRUE(refused);

    // Nothing to do now: the loop must sleep, not spin on the listener.
    EXPECT_LE(loopPassesWhileIdle(300), kIdlePasses);

    clients.front().reset();  // frees a descriptor on both sides
    clients.back().reset();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == " has left the room."; }));
    auto late = joined("late");
    EXPECT_EQ(late->messages().last().left(4), "LST\x02");
    clients.clear();
    late.reset();
}

}  // namespace
