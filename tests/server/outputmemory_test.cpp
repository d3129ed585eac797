// What output for peers that do not read costs the server: at most each
// peer's cap in real memory, and at most the total budget over all of them.
#include <gtest/gtest.h>
#include <malloc.h>

#include "server/protocol.h"
#include "support/namedrows.h"
#include "support/serverfixture.h"

using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

// Heap memory in use by the whole process, large blocks included.
qint64 heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

struct StalledCase {
    const char* name;
    qsizetype textLength;
};

class StalledPeer : public ServerFixture, public ::testing::WithParamInterface<StalledCase> {};

// A peer that never reads is dropped when its queue reaches the cap; until
// then the server's heap grows by about the cap, not by the cap plus the
// slack of a buffer grown to hold it.
TEST_P(StalledPeer, CostsAtMostItsCapInMemory) {
    auto sleeper = joined("sleeper");
    const QString message = server::BuildMessage(
        "MSG", {"Chat Server", QString(GetParam().textLength, QChar('z')), "&All"});
    testsupport::settle(20);
    const qint64 before = heapInUse();
    qint64 peak = before;
    // Enough to fill the kernel's buffers and then the cap, several times over.
    const qsizetype limit = 64 * platform::SocketArray::kOutputCap / message.size();
    for (qsizetype i = 0; i < limit && !console.log.contains("sleeper has left the room."); ++i) {
        service.server.Broadcast(message);
        peak = std::max(peak, heapInUse());
    }
    ASSERT_TRUE(console.log.contains("sleeper has left the room."));
    EXPECT_LE(peak - before, platform::SocketArray::kOutputCap + 512 * 1024)
        << "grew by " << (peak - before) / 1024 << " KiB";
    EXPECT_EQ(service.sockets.outputMemory(), 0);
}

INSTANTIATE_TEST_SUITE_P(OutputBudget, StalledPeer,
                         ::testing::Values(StalledCase{"ShortCopiedMessages", 100},
                                           StalledCase{"LongSharedMessages", 60000}),
                         testsupport::RowName());

using OutputBudget = ServerFixture;

// Past the budget the longest queue goes first, as a peer past its own cap
// does; the peers that read are left alone.
TEST_F(OutputBudget, DropsTheLongestQueuesFirstAndKeepsToTheBudget) {
    constexpr qsizetype kBudget = 1024 * 1024;
    service.sockets.setOutputLimits(platform::SocketArray::kOutputCap, kBudget);
    auto early = joined("early");  // never reads
    auto late = joined("late");    // reads the first messages only
    auto reader = joined("reader");
    const QString message =
        server::BuildMessage("MSG", {"Chat Server", QString(60000, QChar('z')), "&All"});
    qsizetype worst = 0;
    for (int i = 0; i < 2000 && !console.log.contains("late has left the room."); ++i) {
        service.server.Broadcast(message);
        worst = std::max(worst, service.sockets.outputMemory());
        if (i < 20) late->poll();
        reader->poll();
    }
    ASSERT_TRUE(console.log.contains("late has left the room."));
    EXPECT_LE(worst, kBudget);
    const QStringList leaves = console.log.filter("has left the room.");
    EXPECT_EQ(leaves, (QStringList{"early has left the room.", "late has left the room."}));

    service.server.Broadcast(server::BuildMessage("MSG", {"Chat Server", "after", "&All"}));
    EXPECT_TRUE(waitFor([&] {
        reader->poll();
        return !reader->messages().isEmpty() && reader->messages().last().endsWith("after\x02&All");
    }));
}

using KeptOutputMemory = ServerFixture;

// Memory that drained queues free is kept for the next batch, and goes back
// to the system by itself once it has stayed unused for a while.
TEST_F(KeptOutputMemory, GoesBackOnceItHasStayedUnused) {
    auto reader = joined("reader");
    const QString message =
        server::BuildMessage("MSG", {"Chat Server", QString(100, QChar('z')), "&All"});
    for (int i = 0; i < 200; ++i) service.server.Broadcast(message);
    ASSERT_TRUE(waitFor([&] {
        reader->poll();
        return service.sockets.outputMemory() == 0 && service.sockets.keptOutputMemory() > 0;
    }));
    EXPECT_TRUE(waitFor([&] { return service.sockets.keptOutputMemory() == 0; },
                        int(std::chrono::milliseconds(platform::BlockPool::kKeepIdle).count()) +
                            3 * int(platform::SocketArray::kReturnInterval.count()) + 2000));
}

}  // namespace
