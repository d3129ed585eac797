// What the server does with peers that break its limits, and when it runs out
// of descriptors.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "support/serverfixture.h"

using testsupport::LoopbackClient;
using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

using Limits = ServerFixture;

TEST_F(Limits, EndlessMessageIsDroppedAsIfThePeerHadClosed) {
    auto ann = joined("ann");
    auto bob = joined("bob");
    const QByteArray chunk(16 * 1024, 'x');
    ann->send(
        "MSG\x02"
        "ann\x02");
    for (int i = 0; i < 6 && !ann->poll(); ++i) {
        ann->send(chunk);
        testsupport::settle(5);
    }
    ASSERT_TRUE(ann->waitForClose());
    ASSERT_TRUE(waitFor([&] { return console.log.last() == "ann has left the room."; }));
    EXPECT_TRUE(
        bob->messages().contains("LEA\x02"
                                 "ann"));
    EXPECT_EQ(console.users, (QStringList{"Chat Server", "bob"}));
}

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

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(Limits, OutOfDescriptorsRefusesWithoutSpinningAndRecovers) {
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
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
    const double before = cpuSeconds();
    testsupport::settle(300);
    EXPECT_LT(cpuSeconds() - before, 0.15);

    clients.front().reset();  // frees a descriptor on both sides
    clients.back().reset();
    ASSERT_TRUE(waitFor([&] { return console.log.last() == " has left the room."; }));
    auto late = joined("late");
    EXPECT_EQ(late->messages().last().left(4), "LST\x02");
    clients.clear();
    late.reset();
    setrlimit(RLIMIT_NOFILE, &saved);
}

}  // namespace
