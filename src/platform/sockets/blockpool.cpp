#include "platform/sockets/blockpool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/sockets/poison.h"

namespace platform {

namespace {
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux's value; older headers lack the name
#endif
}  // namespace

// At the start of every slab; slabs are aligned to kSlab, so a block finds
// its slab by rounding its address down.
struct BlockPool::Slab {
    Slab* prev = nullptr;  // in open_, while the slab has a free block
    Slab* next = nullptr;
    void* freeList = nullptr;  // blocks given back, linked through their first bytes
    std::size_t blockSize = 0;
    std::size_t capacity = 0;  // blocks in the slab
    std::size_t used = 0;
    std::size_t touched = 0;  // blocks handed out at least once; the rest were never touched
    bool open = false;
    Clock::time_point emptySince;  // while the slab is among the idle ones

    char* block(std::size_t i) { return reinterpret_cast<char*>(this) + blockSize * (i + 1); }
};

static_assert(sizeof(void*) <= BlockPool::kMinBlock);

BlockPool::~BlockPool() {
    // The queues have given every block back before the pool goes, so only
    // the empty slabs are left.
    while (idleNewest_) {
        Slab* next = idleNewest_->next;
        unmap(idleNewest_);
        idleNewest_ = next;
    }
}

int BlockPool::sizeClass(std::size_t size) {
    int c = 0;
    for (std::size_t s = kMinBlock; s < size; s *= 2) ++c;
    return c;
}

BlockPool::Slab* BlockPool::newSlab(std::size_t blockSize) {
    void* base = nullptr;
    if (Slab* idle = idleNewest_) {
        idleNewest_ = idle->next;
        if (idleNewest_) {
            idleNewest_->prev = nullptr;
        } else {
            idleOldest_ = nullptr;
        }
        --idleSlabs_;
        idle->~Slab();
        base = idle;
    } else {
        // Twice the size, then the unaligned ends cut off: an aligned slab.
        void* raw =
            mmap(nullptr, 2 * kSlab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kSlab - 1) & ~std::uintptr_t(kSlab - 1);
        if (aligned > start) munmap(raw, aligned - start);
        if (const std::uintptr_t end = aligned + kSlab; end < start + 2 * kSlab) {
            munmap(reinterpret_cast<void*>(end), start + 2 * kSlab - end);
        }
        base = reinterpret_cast<void*>(aligned);
        mapped_ += kSlab;
        // Its pages now, in one call, rather than a fault each as blocks are
        // first written. Queues that get the same broadcasts fill in step, so
        // a storm's queues all move to new blocks in the same message: 20,000
        // faults there froze the loop for a tenth of a second and more. A
        // kernel without MADV_POPULATE_WRITE (before 5.14) refuses it, and
        // the pages fault in as before.
        madvise(base, kSlab, kPopulateWrite);
    }
    auto* slab = new (base) Slab;
    slab->blockSize = blockSize;
    slab->capacity = kSlab / blockSize - 1;
    poison(slab->block(0), kSlab - blockSize);  // until handed out
    return slab;
}

char* BlockPool::allocate(std::size_t size) {
    Slab*& first = open_[std::size_t(sizeClass(size))];
    if (!first) link(newSlab(size));
    Slab* slab = first;
    char* block;
    if (slab->freeList) {
        block = static_cast<char*>(slab->freeList);
        unpoison(block, slab->blockSize);
        slab->freeList = *reinterpret_cast<void**>(block);
    } else {
        block = slab->block(slab->touched++);
        unpoison(block, slab->blockSize);
    }
    if (++slab->used == slab->capacity) unlink(slab);
    return block;
}

void BlockPool::release(char* block) {
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) &
                                         ~std::uintptr_t(kSlab - 1));
    unpoison(block, sizeof(void*));  // its user may have marked its unused tail
    *reinterpret_cast<void**>(block) = slab->freeList;
    slab->freeList = block;
    poison(block, slab->blockSize);
    if (!slab->open) link(slab);
    if (--slab->used == 0) retire(slab);
}

void BlockPool::retire(Slab* slab) {
    unlink(slab);
    slab->emptySince = now_();
    slab->prev = nullptr;
    slab->next = idleNewest_;
    if (idleNewest_) {
        idleNewest_->prev = slab;
    } else {
        idleOldest_ = slab;
    }
    idleNewest_ = slab;
    ++idleSlabs_;
}

bool BlockPool::returnIdle(Clock::time_point now) {
    const Clock::time_point cutoff = now - kKeepIdle;
    for (std::size_t n = 0; n < kReturnPerCall; ++n) {
        Slab* oldest = idleOldest_;
        if (!oldest || oldest->emptySince > cutoff) return false;
        idleOldest_ = oldest->prev;
        if (idleOldest_) {
            idleOldest_->next = nullptr;
        } else {
            idleNewest_ = nullptr;
        }
        --idleSlabs_;
        unmap(oldest);
    }
    return idleOldest_ && idleOldest_->emptySince <= cutoff;
}

void BlockPool::link(Slab* slab) {
    Slab*& first = open_[std::size_t(sizeClass(slab->blockSize))];
    slab->prev = nullptr;
    slab->next = first;
    if (first) first->prev = slab;
    first = slab;
    slab->open = true;
}

void BlockPool::unlink(Slab* slab) {
    if (!slab->open) return;
    Slab*& first = open_[std::size_t(sizeClass(slab->blockSize))];
    if (slab->prev) slab->prev->next = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    if (first == slab) first = slab->next;
    slab->prev = slab->next = nullptr;
    slab->open = false;
}

void BlockPool::unmap(Slab* slab) {
    // The next mapping at this address starts with no marks.
    unpoison(slab, kSlab);
    munmap(slab, kSlab);
    mapped_ -= kSlab;
}

}  // namespace platform
