#include "platform/sockets/blockpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

using platform::BlockPool;

namespace {

struct Held {
    char* block;
    std::size_t size;
    unsigned char mark;
};

// Three slabs' worth of blocks of every size, interleaved, each filled with
// its own mark.
std::vector<Held> fillThreeSlabsOfEverySize(BlockPool& pool) {
    std::vector<Held> held;
    unsigned char mark = 1;
    for (std::size_t size = BlockPool::kMinBlock; size <= BlockPool::kMaxBlock; size *= 2) {
        for (std::size_t i = 0; i < 3 * BlockPool::kSlab / size; ++i) {
            char* block = pool.allocate(size);
            std::memset(block, mark, size);
            held.push_back({block, size, mark});
            mark = static_cast<unsigned char>(mark % 250 + 1);
        }
    }
    return held;
}

bool intact(const Held& h) {
    return std::all_of(h.block, h.block + h.size,
                       [&](char c) { return static_cast<unsigned char>(c) == h.mark; });
}

}  // namespace

TEST(BlockPool, BlocksOfEverySizeHoldTheirBytesApart) {
    BlockPool pool;
    std::vector<Held> held = fillThreeSlabsOfEverySize(pool);
    for (const Held& h : held) ASSERT_TRUE(intact(h)) << h.size << "-byte block";

    // Blocks given back are handed out again, and the others keep their bytes.
    std::mt19937 random(7);
    std::shuffle(held.begin(), held.end(), random);
    const std::size_t half = held.size() / 2;
    for (std::size_t i = 0; i < half; ++i) pool.release(held[i].block);
    for (std::size_t i = 0; i < half; ++i) {
        held[i].block = pool.allocate(held[i].size);
        held[i].mark = 255;
        std::memset(held[i].block, 255, held[i].size);
    }
    for (const Held& h : held) ASSERT_TRUE(intact(h)) << h.size << "-byte block";
    for (const Held& h : held) pool.release(h.block);
}

TEST(BlockPool, EmptySlabsAreKeptAndReusedUntilTheyHaveStayedEmptyAWhile) {
    using namespace std::chrono_literals;
    BlockPool pool;
    std::vector<Held> held = fillThreeSlabsOfEverySize(pool);
    const std::size_t peak = pool.mappedBytes();
    EXPECT_GE(peak, 15 * BlockPool::kSlab);

    // Emptied, the slabs stay mapped, and filling the queues again maps nothing.
    for (const Held& h : held) pool.release(h.block);
    EXPECT_EQ(pool.mappedBytes(), peak);
    EXPECT_EQ(pool.idleBytes(), peak);
    held = fillThreeSlabsOfEverySize(pool);
    EXPECT_EQ(pool.mappedBytes(), peak);
    EXPECT_EQ(pool.idleBytes(), 0u);
    for (const Held& h : held) ASSERT_TRUE(intact(h)) << h.size << "-byte block";

    // A queue that fills and empties over and over maps nothing more.
    for (int round = 0; round < 10000; ++round) {
        char* a = pool.allocate(BlockPool::kMinBlock);
        char* b = pool.allocate(BlockPool::kMaxBlock);
        pool.release(a);
        pool.release(b);
    }
    EXPECT_EQ(pool.mappedBytes(), peak);

    // Empty for less than kKeepIdle, nothing goes back; after it, every empty
    // slab does, and a slab with a block in use stays.
    std::mt19937 random(11);
    std::shuffle(held.begin(), held.end(), random);
    const auto beforeSecondRelease = BlockPool::Clock::now();
    for (std::size_t i = 1; i < held.size(); ++i) pool.release(held[i].block);
    const auto afterSecondRelease = BlockPool::Clock::now();
    EXPECT_FALSE(pool.returnIdle(beforeSecondRelease + BlockPool::kKeepIdle - 1ns));
    EXPECT_EQ(pool.mappedBytes(), peak);
    EXPECT_FALSE(pool.returnIdle(afterSecondRelease + BlockPool::kKeepIdle));
    EXPECT_EQ(pool.mappedBytes(), BlockPool::kSlab);
    EXPECT_EQ(pool.idleBytes(), 0u);
    EXPECT_TRUE(intact(held[0]));
    pool.release(held[0].block);
    EXPECT_FALSE(pool.returnIdle(BlockPool::Clock::now() + BlockPool::kKeepIdle));
    EXPECT_EQ(pool.mappedBytes(), 0u);
}

TEST(BlockPool, ALargeReturnIsSpreadOverCallsOldestFirst) {
    // More empty slabs than one call returns: the caller is told to come back,
    // and the slabs emptied last are the ones still kept.
    BlockPool pool;
    const std::size_t perSlab = BlockPool::kSlab / BlockPool::kMaxBlock - 1;
    const std::size_t slabs = BlockPool::kReturnPerCall + 10;
    std::vector<std::vector<char*>> bySlab(slabs);
    for (auto& blocks : bySlab) {
        for (std::size_t i = 0; i < perSlab; ++i) blocks.push_back(pool.allocate(BlockPool::kMaxBlock));
    }
    ASSERT_EQ(pool.mappedBytes(), slabs * BlockPool::kSlab);

    for (std::size_t s = 0; s + 1 < slabs; ++s) {
        for (char* b : bySlab[s]) pool.release(b);
    }
    const auto betweenReleases = BlockPool::Clock::now();
    for (char* b : bySlab.back()) pool.release(b);
    const auto later = BlockPool::Clock::now() + BlockPool::kKeepIdle;

    // Due by the time between the two releases: all but the last slab.
    EXPECT_TRUE(pool.returnIdle(betweenReleases + BlockPool::kKeepIdle));
    EXPECT_EQ(pool.mappedBytes(), (slabs - BlockPool::kReturnPerCall) * BlockPool::kSlab);
    EXPECT_FALSE(pool.returnIdle(betweenReleases + BlockPool::kKeepIdle));
    EXPECT_EQ(pool.mappedBytes(), BlockPool::kSlab);
    EXPECT_FALSE(pool.returnIdle(later));
    EXPECT_EQ(pool.mappedBytes(), 0u);
}
