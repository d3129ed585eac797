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
// blocks come from slabs of their own, mapped from the system.
//
// A slab whose blocks are all free is kept, not unmapped: under a steady relay
// the queues fill and drain at every batch, and a slab mapped afresh each time
// costs a page fault for every 4 KiB written and a TLB flush when it goes,
// which on some hosts cost more than the writing itself. Empty slabs go back
// to the system only once they have stayed empty for a while: the owner calls
// returnIdle() from a timer, never in the middle of a burst.
//
// One thread only, like the socket array that owns it.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

namespace platform {

class BlockPool {
public:
    using Clock = std::chrono::steady_clock;

    // Blocks are powers of two from kMinBlock to kMaxBlock bytes; a slab holds
    // blocks of one size, after its own bookkeeping in the first block.
    static constexpr std::size_t kMinBlock = 1024;
    static constexpr std::size_t kMaxBlock = 16 * 1024;
    static constexpr std::size_t kSlab = 256 * 1024;
    // How long a slab stays empty before returnIdle() gives it back.
    static constexpr std::chrono::seconds kKeepIdle{3};
    // Slabs returnIdle() unmaps in one call at most: unmapping costs some
    // microseconds a slab, and a call runs on the loop's thread.
    static constexpr std::size_t kReturnPerCall = 128;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of `size` bytes (a power of two, kMinBlock to kMaxBlock).
    // Throws std::bad_alloc when the system has no memory, as new does.
    char* allocate(std::size_t size);
    // Gives back a block that allocate() returned.
    void release(char* block);

    // Unmaps up to kReturnPerCall slabs that have been empty since before
    // `now - kKeepIdle`, the longest empty first. Gives true when more such
    // slabs are left, for the caller to come back soon.
    bool returnIdle(Clock::time_point now);

    // The clock that dates a slab's emptying; the steady clock unless a test
    // gives one of its own.
    void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

    // Bytes mapped from the system now, empty slabs included.
    std::size_t mappedBytes() const { return mapped_; }
    // Bytes of the slabs that are mapped but empty.
    std::size_t idleBytes() const { return idleSlabs_ * kSlab; }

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
    // The empty slabs, newest first: a new slab is the newest one, still warm
    // in the caches, and returnIdle() takes the oldest from the other end.
    Slab* idleNewest_ = nullptr;
    Slab* idleOldest_ = nullptr;
    std::size_t idleSlabs_ = 0;
    std::size_t mapped_ = 0;
    std::function<Clock::time_point()> now_ = Clock::now;
};

}  // namespace platform
