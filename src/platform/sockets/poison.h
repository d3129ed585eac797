// Marks for AddressSanitizer on memory that the pools keep but nobody may
// touch: a released block or cell, the unused tail of a block. The pools
// never give such memory back to the heap, so without these marks a use
// after release, or a read past a block's bytes, would go unseen. Without
// AddressSanitizer they compile to nothing. Internal to platform/sockets.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PARLOMINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARLOMINE_ASAN 1
#endif
#endif

#ifdef PARLOMINE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

inline void poison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#ifdef PARLOMINE_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

inline void unpoison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#ifdef PARLOMINE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

}  // namespace platform
