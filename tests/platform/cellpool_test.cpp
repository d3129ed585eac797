// The pool the socket array takes its slots from.
#include "platform/sockets/cellpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct alignas(64) Wide {
    unsigned char bytes[136];
};

// More cells than one page holds, so that the pool grows; each keeps what was
// written to it while every other one is written too.
TEST(CellPool, CellsAreAlignedAndKeepTheirBytesApart) {
    platform::CellPool<Wide> pool;
    std::vector<void*> cells;
    for (int i = 0; i < 600; ++i) {
        void* cell = pool.allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(cell) % alignof(Wide), 0u);
        std::memset(cell, i & 0xff, sizeof(Wide));
        cells.push_back(cell);
    }
    for (int i = 0; i < 600; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(cells[std::size_t(i)]);
        ASSERT_EQ(bytes[0], i & 0xff) << "cell " << i;
        ASSERT_EQ(bytes[sizeof(Wide) - 1], i & 0xff) << "cell " << i;
    }
#ifndef PARLOMINE_CELLS_FROM_HEAP
    // Made one after another, cells lie side by side; a freed one is reused first.
    EXPECT_EQ(static_cast<char*>(cells[1]) - static_cast<char*>(cells[0]),
              std::ptrdiff_t(sizeof(Wide)));
    pool.release(cells[7]);
    EXPECT_EQ(pool.allocate(), cells[7]);
#endif
    for (void* cell : cells) pool.release(cell);
}

}  // namespace
