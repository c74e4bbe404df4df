// Replaces the C allocator's entry points of this executable with counting wrappers around
// glibc's own implementation. Linked only into binaries that measure allocations, and never
// into sanitizer builds, whose allocator this would bypass.

#include "tests/support/MallocCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" {
// glibc's own entry points under their internal names; calling malloc from its wrapper instead
// would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Running totals that are not reset: each scope subtracts what it found at its start. Constant
// initialization makes them ready before any static constructor allocates.
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gBytes{0};
std::atomic<int> gOpenScopes{0};

// Runs inside the allocator, so it must not allocate itself. It counts the request before the
// outcome is known, so a failed one counts too.
void Count(std::size_t bytes) {
    if (gOpenScopes.load(std::memory_order_relaxed) > 0) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add(bytes, std::memory_order_relaxed);
    }
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    // Adds the whole new size, not the growth: from 100 to 150 bytes adds 150.
    Count(size);
    return __libc_realloc(pointer, size);
}

// Not counted, so the byte total is memory requested, not memory still held.
void free(void* pointer) {
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    Count(size);
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

}  // extern "C"

namespace kvirl::testing {

AllocationScope::AllocationScope()
    : allocationsAtStart_(gAllocations.load()), bytesAtStart_(gBytes.load()) {
    // A count rather than a flag, so closing an inner scope leaves the outer one counting.
    gOpenScopes.fetch_add(1);
}

AllocationScope::~AllocationScope() {
    gOpenScopes.fetch_sub(1);
}

std::size_t AllocationScope::Allocations() const {
    // Started at 40 and now at 43 gives 3, allocations by other threads included.
    return gAllocations.load() - allocationsAtStart_;
}

std::size_t AllocationScope::Bytes() const {
    return gBytes.load() - bytesAtStart_;
}

}  // namespace kvirl::testing
