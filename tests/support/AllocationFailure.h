// tests/support/AllocationFailure.h
// Makes operator new fail for one range of sizes while an object of this
// class lives, so that a load runs out of memory at the allocation a test
// aims at and no other, whatever the heap and the address space of the
// process already hold.
#pragma once
#include <cstddef>

// Under the address sanitizer operator new stays the sanitizer's, which
// pairs it with its own delete in every library: nothing fails there.
#if defined(__SANITIZE_ADDRESS__)
inline const bool kAllocationFailureWorks = false;
#else
inline const bool kAllocationFailureWorks = true;
#endif

class AllocationFailure {
public:
    AllocationFailure(size_t from, size_t to);  // sizes from <= n < to fail
    ~AllocationFailure();
};
