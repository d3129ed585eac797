// CellPool: memory for many objects of one type, taken from pages that hold
// many of them side by side. Internal to platform/sockets.
//
// A broadcast visits every socket's slot in index order. Allocated one by one
// from the heap, the slots of a storm's connections lie among the other
// allocations each connection makes, one page apart or more, and a broadcast
// to 20,000 of them misses the TLB on nearly every slot. From this pool, slots
// made one after another (a storm's accepts) share pages, 20 or so to a page.
//
// Pages are kept until the pool goes, so the pool holds as many cells as were
// ever in use at once; freed cells are reused first. One thread only.
// Built with AddressSanitizer, every object comes from the heap instead, so
// that a use after free is still caught.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PARLOMINE_CELLS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARLOMINE_CELLS_FROM_HEAP 1
#endif
#endif

namespace platform {

template <class T>
class CellPool {
public:
    void* allocate() {
#ifdef PARLOMINE_CELLS_FROM_HEAP
        return ::operator new(sizeof(T), std::align_val_t(alignof(T)));
#else
        if (!free_) grow();
        Cell* cell = free_;
        free_ = cell->next;
        return cell;
#endif
    }
    void release(void* p) {
#ifdef PARLOMINE_CELLS_FROM_HEAP
        ::operator delete(p, std::align_val_t(alignof(T)));
#else
        auto* cell = static_cast<Cell*>(p);
        cell->next = free_;
        free_ = cell;
#endif
    }

private:
    union Cell {
        Cell* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static constexpr std::size_t kCellsPerPage = 256;

    void grow() {
        auto page = std::make_unique<Cell[]>(kCellsPerPage);
        // Linked so that the page's cells are handed out in address order.
        for (std::size_t i = kCellsPerPage; i-- > 0;) {
            page[i].next = free_;
            free_ = &page[i];
        }
        pages_.push_back(std::move(page));
    }

    Cell* free_ = nullptr;
    std::vector<std::unique_ptr<Cell[]>> pages_;
};

}  // namespace platform
