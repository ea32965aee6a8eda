// tests/support/AllocationFailure.h
// Makes operator new fail for one range of sizes while an object of this
// class lives, so that a load runs out of memory at the allocation a test
// aims at and no other, whatever the heap and the address space of the
// process already hold.
#pragma once
#include <cstddef>

class AllocationFailure {
public:
    AllocationFailure(size_t from, size_t to);  // sizes from <= n < to fail
    ~AllocationFailure();
};
