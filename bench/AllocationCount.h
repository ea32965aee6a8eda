// bench/AllocationCount.h
// Counts every allocation of a benchmark program through operator new (its
// own code's and the standard containers'), so that a benchmark can report
// how many its loop made. Link AllocationCount.cpp into the program once.
#pragma once
#include <atomic>

extern std::atomic<long> allocations;
