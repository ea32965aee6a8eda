// platform/Numbers.h
// The data files can hold any number an int holds: arithmetic on such
// numbers that may leave the int range goes through here, so that it stays
// defined and gives what a plain cast gives wherever that one is defined.
#pragma once
#include <climits>
#include <cmath>

// v truncated toward zero and limited to the int range; not a number is 0.
inline int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= (double)INT_MAX) return INT_MAX;
    if (v <= (double)INT_MIN) return INT_MIN;
    return (int)v;
}
