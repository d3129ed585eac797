// What a connection's output queue holds: the bytes in order, at a cost close
// to the bytes themselves.
#include "platform/sockets/outputqueue.h"

#include <gtest/gtest.h>

#include <QByteArray>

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
    qsizetype longSize;   // shared between queues from OutputQueue::kShareFrom on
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
    for (qsizetype step = 1; !queue.empty(); step = step * 3 % 7919 + 1) written += take(queue, step);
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

}  // namespace
