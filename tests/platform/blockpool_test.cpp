#include "platform/sockets/blockpool.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(BlockPool, MemoryGoesBackToTheSystemOnceItsBlocksAreFree) {
    BlockPool pool;
    std::vector<Held> held = fillThreeSlabsOfEverySize(pool);
    const std::size_t peak = pool.mappedBytes();
    EXPECT_GE(peak, 15 * BlockPool::kSlab);

    // One block left in use keeps its slab; every other slab goes, but for
    // one spare.
    std::mt19937 random(11);
    std::shuffle(held.begin(), held.end(), random);
    for (std::size_t i = 1; i < held.size(); ++i) pool.release(held[i].block);
    EXPECT_LE(pool.mappedBytes(), 2 * BlockPool::kSlab);
    EXPECT_TRUE(intact(held[0]));
    pool.release(held[0].block);
    EXPECT_LE(pool.mappedBytes(), BlockPool::kSlab);

    // A queue that fills and empties over and over uses the same slab.
    for (int round = 0; round < 10000; ++round) {
        char* a = pool.allocate(BlockPool::kMinBlock);
        char* b = pool.allocate(BlockPool::kMaxBlock);
        pool.release(a);
        pool.release(b);
    }
    EXPECT_LE(pool.mappedBytes(), 2 * BlockPool::kSlab);
}
