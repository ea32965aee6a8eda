// bench/AllocationCount.cpp
#include "AllocationCount.h"

#include <cstdlib>
#include <new>

// Kept out of line, so that the compiler does not pair malloc and free
// across them.
std::atomic<long> allocations{0};
__attribute__((noinline)) void* operator new(size_t size) {
    allocations++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }
