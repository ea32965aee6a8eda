// tests/support/AllocationFailure.cpp
#include "support/AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {
size_t failFrom = 0, failTo = 0;
}

AllocationFailure::AllocationFailure(size_t from, size_t to) {
    failFrom = from;
    failTo = to;
}

AllocationFailure::~AllocationFailure() { failFrom = failTo = 0; }

#if !defined(__SANITIZE_ADDRESS__)
// Kept out of line, so that the compiler does not pair malloc and free
// across them.
__attribute__((noinline)) void* operator new(size_t size) {
    if (size >= failFrom && size < failTo) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }
#endif
