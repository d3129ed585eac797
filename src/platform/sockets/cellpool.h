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
// A cell that is not in use is marked for AddressSanitizer, so a use after
// free is caught in the pool as it would be on the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/sockets/poison.h"

namespace platform {

template <class T>
class CellPool {
public:
    CellPool() = default;
    ~CellPool() {
        for (auto& page : pages_) unpoison(page.get(), kCellsPerPage * sizeof(Cell));
    }
    CellPool(const CellPool&) = delete;
    CellPool& operator=(const CellPool&) = delete;

    void* allocate() {
        if (!free_) grow();
        Cell* cell = free_;
        unpoison(cell, sizeof(Cell));
        free_ = cell->next;
        return cell;
    }
    void release(void* p) {
        auto* cell = static_cast<Cell*>(p);
        cell->next = free_;
        free_ = cell;
        poison(cell, sizeof(Cell));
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
        poison(page.get(), kCellsPerPage * sizeof(Cell));
        pages_.push_back(std::move(page));
    }

    Cell* free_ = nullptr;
    std::vector<std::unique_ptr<Cell[]>> pages_;
};

}  // namespace platform
