/*
 * Sends global new and delete through two helpers, so the live, peak and largest counters follow
 * what the executable holds through these operators. Both helpers charge what malloc_usable_size
 * reports for the block, so a release takes off what its allocation added without a size being
 * stored beside the block. Memory taken straight from malloc is not counted, and passing it to
 * these deletes would subtract bytes that were never added.
 */
#pragma once

// The replaceable allocation functions of a test executable, counting through
// allocation_meter.h. Include this in exactly one source file of the executable. It stays a
// header, out of the support library's objects: linked from there, it would replace the
// allocator of every test executable.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "support/allocation_meter.h"

namespace korvane::test::detail {

inline void* countedAllocation(std::size_t size, std::size_t alignment, bool nothrow) {
    // malloc(0) may return null, which would be taken for a failed allocation below, while
    // operator new must give a real pointer even for zero bytes.
    if (size == 0) size = 1;
    // aligned_alloc is given a multiple of the alignment, so the size is rounded up: 100 bytes at
    // alignment 64 become 128. The plain operators pass alignment 0 and take the malloc branch.
    void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc(size);
    if (p == nullptr) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    // Counted only after success, and by usable size, which can exceed the request; the peak and
    // largest figures therefore include the allocator's rounding.
    noteAllocated(static_cast<std::int64_t>(::malloc_usable_size(p)));
    return p;
}

inline void countedRelease(void* p) noexcept {
    if (p == nullptr) return;
    // The size has to be read before free, since the pointer may not be inspected afterwards.
    noteReleased(static_cast<std::int64_t>(::malloc_usable_size(p)));
    std::free(p);
}

}  // namespace korvane::test::detail

using korvane::test::detail::countedAllocation;
using korvane::test::detail::countedRelease;

void* operator new(std::size_t size) { return countedAllocation(size, 0, false); }
void* operator new[](std::size_t size) { return countedAllocation(size, 0, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAllocation(size, static_cast<std::size_t>(a), false); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAllocation(size, static_cast<std::size_t>(a), false); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAllocation(size, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAllocation(size, static_cast<std::size_t>(a), true);
}
void operator delete(void* p) noexcept { countedRelease(p); }
void operator delete[](void* p) noexcept { countedRelease(p); }
// The size the compiler passes is ignored, because the counter was charged with the usable size.
void operator delete(void* p, std::size_t) noexcept { countedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { countedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedRelease(p); }
void operator delete(void* p, std::align_val_t) noexcept { countedRelease(p); }
void operator delete[](void* p, std::align_val_t) noexcept { countedRelease(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { countedRelease(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { countedRelease(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { countedRelease(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { countedRelease(p); }
