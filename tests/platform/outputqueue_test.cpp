// What a connection's output queue holds: the bytes in order, at a cost close
// to the bytes themselves.
#include "platform/sockets/outputqueue.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QByteArray>
#include <deque>

#include "support/namedrows.h"

using platform::OutputPool;
using platform::OutputQueue;

namespace {

using testsupport::PrintTo;

// Takes up to `most` bytes off the queue, as a write to the kernel would.
QByteArray take(OutputQueue& queue, qsizetype most) {
    iovec iov[64];
    const int n = queue.gather(iov, 64);
    QByteArray out;
    for (int i = 0; i < n && out.size() < most; ++i) {
        const qsizetype part = std::min<qsizetype>(qsizetype(iov[i].iov_len), most - out.size());
        out.append(static_cast<const char*>(iov[i].iov_base), part);
    }
    queue.consume(out.size());
    return out;
}

struct MixCase {
    const char* name;
    qsizetype longSize;  // shared between queues from OutputQueue::kShareFrom on
    qsizetype shortSize;
};

class OutputMix : public ::testing::TestWithParam<MixCase> {};

// A slow reader of long and short messages in turn holds little more than
// the bytes it has not read, and gets them back whole and in order, however
// the kernel takes them.
TEST_P(OutputMix, CostStaysCloseToTheBytesHeldAndTheBytesComeOutInOrder) {
    OutputPool pool;
    OutputQueue queue(&pool);
    QByteArray expected;
    for (int i = 0; i < 500; ++i) {
        const QByteArray longOne(GetParam().longSize, char('A' + i % 26));
        const QByteArray shortOne(GetParam().shortSize, char('a' + i % 26));
        queue.append(longOne);
        queue.append(shortOne);
        expected += longOne + shortOne;
    }
    ASSERT_EQ(queue.pending(), expected.size());
    EXPECT_LE(queue.cost(), expected.size() * 5 / 4 + OutputQueue::kBlock)
        << "holds " << queue.cost() << " bytes for " << expected.size();
    EXPECT_EQ(pool.bytes(), queue.cost());

    QByteArray written;
    for (qsizetype step = 1; !queue.empty(); step = step * 3 % 7919 + 1)
        written += take(queue, step);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(queue.cost(), 0);
    EXPECT_EQ(pool.bytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(OutputQueue, OutputMix,
                         ::testing::Values(MixCase{"SharedLongAndShort", 2048, 50},
                                           MixCase{"LongSharedAndShortThatSpansBlocks", 3000, 1500},
                                           MixCase{"CopiedOnly", 700, 40}),
                         testsupport::RowName());

// Short messages behind a shared one go into the room left before it, and
// that room is not used once the block it was in has been written.
TEST(OutputQueue, RoomBehindASharedMessageIsUsedOnlyWhileItsBlockIsHeld) {
    OutputPool pool;
    OutputQueue queue(&pool);
    const QByteArray longOne(4096, 'L');
    queue.append("first");
    queue.append(longOne);
    queue.append("second");
    EXPECT_EQ(queue.cost(), OutputQueue::kFirstBlock + longOne.size());

    // The block with "first" and "second" is held until "second" is written.
    EXPECT_EQ(take(queue, 5), "first");
    EXPECT_EQ(queue.cost(), OutputQueue::kFirstBlock + longOne.size());
    EXPECT_EQ(take(queue, longOne.size()), longOne);
    EXPECT_EQ(take(queue, 100), "second");
    EXPECT_EQ(queue.cost(), 0);

    // Written before a short message came, the first block is gone: the next
    // short message takes a new one.
    queue.append("third");
    queue.append(longOne);
    EXPECT_EQ(take(queue, 5), "third");
    queue.append("fourth");
    EXPECT_EQ(take(queue, longOne.size() + 100), longOne + "fourth");
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(pool.bytes(), 0);
}

// Heap bytes in use. AddressSanitizer's allocator keeps its own counts, so
// there this cannot be measured.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapMeasurable = false;
#else
constexpr bool kHeapMeasurable = true;
#endif

qint64 heapInUse() {
    return qint64(mallinfo2().uordblks);
}

// Gives each queue a backlog of many chunks (shared long messages, short ones
// in blocks), then writes it all out.
void fillAndWriteOut(std::deque<OutputQueue>& queues) {
    for (int k = 0; k < 40; ++k) {
        const QByteArray message(OutputQueue::kShareFrom + k, char('a' + k % 26));
        for (OutputQueue& queue : queues) {
            queue.append(message);
            queue.append("short");
        }
    }
    for (OutputQueue& queue : queues) {
        while (!queue.empty()) take(queue, 100000);
    }
}

// Most connections sit idle between messages: once a backlog of many chunks
// has been written, the queue holds nothing at all, not even its list of
// chunks, or every connection that once fell behind keeps that list for good.
TEST(OutputQueue, AQueueWrittenOutHoldsNoMemory) {
    if (!kHeapMeasurable) GTEST_SKIP() << "heap in use is measured without AddressSanitizer";
    constexpr int kQueues = 200;
    OutputPool pool;
    {
        // The pool keeps what it grew to for a while, by design: let it grow
        // first, with queues of its own, so that only the queues are measured.
        std::deque<OutputQueue> warmUp;
        for (int i = 0; i < kQueues; ++i) warmUp.emplace_back(&pool);
        fillAndWriteOut(warmUp);
    }
    std::deque<OutputQueue> queues;
    for (int i = 0; i < kQueues; ++i) queues.emplace_back(&pool);

    const qint64 before = heapInUse();
    fillAndWriteOut(queues);
    const qint64 kept = heapInUse() - before;
    EXPECT_LE(kept, 16 * kQueues) << "the written queues keep " << kept / kQueues << " bytes each";
    EXPECT_EQ(pool.bytes(), 0);
}

// A broadcast to idle peers fills every queue with one message and writes
// it out. The lists the queues gave back are used again by the next one,
// with nothing more from the heap, and go back to it once unused for two
// calls of returnIdle (the owner's timer).
TEST(OutputQueue, ListsOfEmptiedQueuesServeTheNextMessageAndAreReturnedOnceUnused) {
    constexpr int kQueues = 300;
    OutputPool pool;
    std::deque<OutputQueue> queues;
    for (int i = 0; i < kQueues; ++i) queues.emplace_back(&pool);
    const auto broadcast = [&](const QByteArray& message) {
        for (OutputQueue& queue : queues) queue.append(message);
        const qint64 heapFilled = heapInUse();
        for (OutputQueue& queue : queues) EXPECT_EQ(take(queue, 1000), message);
        return heapFilled;
    };

    broadcast("first");
    EXPECT_GT(pool.idleBytes(), 0u) << "the emptied queues' lists are kept";
    const qint64 heapBefore = heapInUse();
    const qint64 heapFilled = broadcast("second");
    if (kHeapMeasurable) {
        EXPECT_LE(heapFilled - heapBefore, 8 * kQueues)
            << "the second broadcast took " << (heapFilled - heapBefore) / kQueues
            << " bytes of heap a queue";
    }

    // Blocks are kept for a while too: look far enough ahead for them.
    const auto later = platform::BlockPool::Clock::now() + 2 * platform::BlockPool::kKeepIdle;
    queues.front().append("third");  // one list in use across the first call
    pool.returnIdle(later);
    EXPECT_GT(pool.idleBytes(), 0u) << "lists used since the last call are kept";
    EXPECT_EQ(take(queues.front(), 100), "third");
    pool.returnIdle(later);
    pool.returnIdle(later);
    EXPECT_EQ(pool.idleBytes(), 0u);
    EXPECT_EQ(pool.bytes(), 0);
}

}  // namespace
