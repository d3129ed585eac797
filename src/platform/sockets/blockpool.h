// BlockPool: memory for the output queues' blocks, kept apart from the heap.
// Internal to platform/sockets.
//
// A join storm queues tens of megabytes of output for a few moments, in blocks
// of 1 to 16 KiB, while every join also makes small allocations that last as
// long as its connection (the name, the log's lines, the list's entry). Taken
// from the heap, the blocks end up between those small allocations, and once
// the blocks are written the heap cannot give their pages back: after a storm
// of 5000 joins the process kept some 3.5 KiB of free but resident memory per
// idle connection, more than all that the connection really holds. Here the
// blocks come from slabs of their own, mapped from the system and given back
// as soon as no block in them is in use.
//
// One thread only, like the socket array that owns it.
#pragma once

#include <array>
#include <cstddef>

namespace platform {

class BlockPool {
public:
    // Blocks are powers of two from kMinBlock to kMaxBlock bytes; a slab holds
    // blocks of one size, after its own bookkeeping in the first block.
    static constexpr std::size_t kMinBlock = 1024;
    static constexpr std::size_t kMaxBlock = 16 * 1024;
    static constexpr std::size_t kSlab = 256 * 1024;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of `size` bytes (a power of two, kMinBlock to kMaxBlock).
    // Throws std::bad_alloc when the system has no memory, as new does.
    char* allocate(std::size_t size);
    // Gives back a block that allocate() returned.
    void release(char* block);

    // Bytes mapped from the system now, the spare slab included.
    std::size_t mappedBytes() const { return mapped_; }

private:
    struct Slab;
    static constexpr int kClasses = 5;  // 1, 2, 4, 8 and 16 KiB
    static int sizeClass(std::size_t size);
    Slab* newSlab(std::size_t blockSize);
    void retire(Slab* slab);
    void link(Slab* slab);
    void unlink(Slab* slab);
    void unmap(Slab* slab);

    // Per block size, the slabs that have a free block.
    std::array<Slab*, kClasses> open_{};
    // One empty slab is kept, so that a queue that fills and empties at every
    // batch does not map and unmap a slab each time.
    Slab* spare_ = nullptr;
    std::size_t mapped_ = 0;
};

}  // namespace platform
