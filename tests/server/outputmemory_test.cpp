// What output for peers that do not read costs the server: at most each
// peer's cap in real memory, and at most the total budget over all of them.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QFile>

#include "chat/protocol.h"
#include "platform/sockets/blockpool.h"
#include "support/namedrows.h"
#include "support/serverfixture.h"

using testsupport::ServerFixture;
using testsupport::waitFor;

namespace {

using testsupport::PrintTo;

// Anonymous memory the process has mapped outside the heap: the large blocks
// the allocator maps one by one, and whatever maps memory for itself.
qint64 anonymousMappings() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return 0;
    qint64 total = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // "start-end perms offset dev inode [path]": no path, an inode of 0.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 5 || fields[4] != "0") continue;
        const QList<QByteArray> range = fields[0].split('-');
        if (range.size() != 2 || !fields[1].startsWith("rw")) continue;
        total += qint64(range[1].toULongLong(nullptr, 16) - range[0].toULongLong(nullptr, 16));
    }
    return total;
}

// Memory in use by the whole process for data: the heap's blocks in use, and
// the anonymous mappings beside the heap. Output memory that a pool of its
// own maps from the system shows here as well as memory from the heap.
// Blocks in use come from the heap's arenas; the large ones the allocator
// maps one by one are among the mappings.
qint64 memoryInUse() {
    return qint64(mallinfo2().uordblks) + anonymousMappings();
}

// AddressSanitizer's allocator keeps freed blocks in quarantine and maps its
// own regions as it grows, so there the memory in use cannot be told from
// the memory held back: the plain build measures it, and the sanitizer build
// checks the rest.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif

struct StalledCase {
    const char* name;
    qsizetype textLength;
};

class StalledPeer : public ServerFixture, public ::testing::WithParamInterface<StalledCase> {};

// A peer that never reads is dropped when its queue reaches the cap; until
// then the server's memory grows by about the cap, not by the cap plus the
// slack of a buffer grown to hold it, and once it is dropped the memory goes
// back, by the time the output pool's return timer has run. Short messages
// are copied into blocks from slabs the output pool maps from the system:
// those count, beside a slab that is full, one slab for each smaller block
// size the queue started with, and the first block of every slab, which
// holds its bookkeeping.
TEST_P(StalledPeer, CostsAtMostItsCapInMemory) {
    auto sleeper = joined("sleeper");
    const QString message = chat::buildMessage(
        chat::Command::Chat, {"Chat Server", QString(GetParam().textLength, QChar('z')), "&All"});
    testsupport::settle(20);
    const qint64 before = memoryInUse();
    qint64 peak = before;
    // Enough to fill the kernel's buffers and then the cap, several times over.
    const qsizetype limit = 64 * platform::SocketArray::kOutputCap / message.size();
    // Memory is read every 64 KiB of output: reading the mappings takes longer
    // than a broadcast, and the queue only grows until the peer is dropped.
    const qsizetype every = std::max<qsizetype>(1, 64 * 1024 / message.size());
    // The drop shows at once in the socket's state; its leave comes from the loop.
    const int sleeperSocket = 1;
    for (qsizetype i = 0;
         i < limit && service.sockets.State(sleeperSocket) == platform::SocketControl::Connected;
         ++i) {
        service.server.Broadcast(message);
        if (kMemoryMeasurable && i % every == 0) peak = std::max(peak, memoryInUse());
    }
    ASSERT_TRUE(waitFor([&] { return console.log.contains("sleeper has left the room."); }));
    EXPECT_EQ(service.sockets.outputMemory(), 0);
    if (!kMemoryMeasurable) GTEST_SKIP() << "memory in use is measured without AddressSanitizer";
    constexpr qint64 kCap = platform::SocketArray::kOutputCap;
    constexpr qint64 kSlab = qint64(platform::BlockPool::kSlab);
    EXPECT_LE(peak - before, kCap + kCap / 15 + 6 * kSlab)
        << "grew by " << (peak - before) / 1024 << " KiB";
    ASSERT_TRUE(waitFor([&] { return service.sockets.keptOutputMemory() == 0; }, 10 * 1000));
    EXPECT_LE(memoryInUse() - before, 2 * kSlab)
        << "kept " << (memoryInUse() - before) / 1024 << " KiB after the drop";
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
    const QString message = chat::buildMessage(chat::Command::Chat,
                                               {"Chat Server", QString(60000, QChar('z')), "&All"});
    qsizetype worst = 0;
    // Drops show at once in the sockets' states; the leaves come from the loop.
    const int lateSocket = 2;
    for (int i = 0;
         i < 2000 && service.sockets.State(lateSocket) == platform::SocketControl::Connected; ++i) {
        service.server.Broadcast(message);
        worst = std::max(worst, service.sockets.outputMemory());
        if (i < 20) late->poll();
        reader->poll();
    }
    ASSERT_TRUE(waitFor([&] { return console.log.contains("late has left the room."); }));
    EXPECT_LE(worst, kBudget);
    const QStringList leaves = console.log.filter("has left the room.");
    EXPECT_EQ(leaves, (QStringList{"early has left the room.", "late has left the room."}));

    service.server.Broadcast(
        chat::buildMessage(chat::Command::Chat, {"Chat Server", "after", "&All"}));
    EXPECT_TRUE(waitFor([&] {
        reader->poll();
        return !reader->messages().isEmpty() && reader->messages().last().endsWith("after\x02&All");
    }));
}

using KeptOutputMemory = ServerFixture;

// Memory that drained queues free is kept for the next batch, and goes back
// to the system by itself once it has stayed unused for a while.
// The pool's clock stands still until the test moves it on, however slowly
// the machine runs the test.
TEST_F(KeptOutputMemory, GoesBackOnceItHasStayedUnused) {
    auto now = platform::BlockPool::Clock::now();
    int clockReads = 0;
    service.sockets.setKeepClock([&] {
        ++clockReads;
        return now;
    });
    auto reader = joined("reader");
    const QString message =
        chat::buildMessage(chat::Command::Chat, {"Chat Server", QString(100, QChar('z')), "&All"});
    for (int i = 0; i < 200; ++i) service.server.Broadcast(message);
    ASSERT_TRUE(waitFor([&] {
        reader->poll();
        return service.sockets.outputMemory() == 0 && service.sockets.keptOutputMemory() > 0;
    }));
    // Once everything is written only the return timer reads the clock: after
    // a round of it, inside the keep time, the slabs are still there.
    const int readsDrained = clockReads;
    ASSERT_TRUE(waitFor([&] { return clockReads > readsDrained; },
                        3 * int(platform::SocketArray::kReturnInterval.count()) + 2000));
    EXPECT_GE(service.sockets.keptOutputMemory(), platform::BlockPool::kSlab);
    now += platform::BlockPool::kKeepIdle;
    EXPECT_TRUE(waitFor([&] { return service.sockets.keptOutputMemory() == 0; },
                        3 * int(platform::SocketArray::kReturnInterval.count()) + 2000));
}

}  // namespace
