// tests/support/LogCount.h
// How many times a fixed text stands in a captured log, overlaps counted.
#pragma once
#include <string>

inline int Count(const std::string& log, const std::string& what) {
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) n++;
    return n;
}
