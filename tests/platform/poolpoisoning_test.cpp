// Built with AddressSanitizer, memory that the pools keep but nobody may use
// is marked: touching it is reported as it would be on the heap.
#include <gtest/gtest.h>

#include <sys/uio.h>

#include "platform/sockets/blockpool.h"
#include "platform/sockets/cellpool.h"
#include "platform/sockets/outputqueue.h"
#include "platform/sockets/poison.h"

namespace {

// The volatile read is one the compiler must carry out even though its value is dropped; a plain
// read could vanish, and the death checks with it.
void touch(const void* p) {
    *static_cast<volatile const char*>(p);
}

struct Cell64 {
    char bytes[64];
};

class PoolPoisoning : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PARLOMINE_ASAN
        GTEST_SKIP() << "the marks exist only in a build with AddressSanitizer";
#endif
        // In this style the child process of a death test runs the test program again from its
        // start instead of going on from a fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(PoolPoisoning, AReleasedBlockCannotBeTouched) {
    platform::BlockPool pool;
    // This second block stays allocated across the release below, so the pool still has a block in
    // use when the mark is checked.
    char* kept = pool.allocate(platform::BlockPool::kMinBlock);
    char* block = pool.allocate(platform::BlockPool::kMinBlock);
    touch(block + 100);
    pool.release(block);
    EXPECT_DEATH(touch(block + 100), "use-after-poison");
    pool.release(kept);
}

TEST_F(PoolPoisoning, AQueuedBlockCanBeReadOnlyAsFarAsItsBytes) {
    platform::OutputPool pool;
    platform::OutputQueue queue(&pool);
    queue.append("hello");
    iovec iov[4];
    ASSERT_EQ(queue.gather(iov, 4), 1);
    const char* bytes = static_cast<const char*>(iov[0].iov_base);
    touch(bytes + 4);
    // "hello" is five bytes: offset 4 is its last letter and offset 5 the first byte that must be
    // marked.
    EXPECT_DEATH(touch(bytes + 5), "use-after-poison");
}

TEST_F(PoolPoisoning, AReleasedCellCannotBeTouched) {
    platform::CellPool<Cell64> cells;
    void* kept = cells.allocate();
    void* cell = cells.allocate();
    touch(cell);
    cells.release(cell);
    EXPECT_DEATH(touch(static_cast<char*>(cell) + 32), "use-after-poison");
    cells.release(kept);
}

}  // namespace
