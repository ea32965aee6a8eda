// tests/support/ChildRun.h
// Runs a step of a test in a child process of its own: for limits that
// must not reach the test (file size, address space) and for a real exit,
// whose static destructors write the stores back.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

struct ChildRun {
    int exitCode;        // -1 when the child did not exit normally
    std::string output;  // what the child printed on standard output
};

// The child runs body and exits with its result; body may also exit itself.
ChildRun RunInChild(const std::function<int()>& body);

#if defined(__SANITIZE_ADDRESS__)
inline const bool kAddressSanitizer = true;
#else
inline const bool kAddressSanitizer = false;
#endif

// Caps the address space of the calling (child) process at what it uses
// now plus extra bytes, so that a large reservation fails. Not under the
// address sanitizer, whose shadow memory needs the address space.
void LimitAddressSpace(size_t extra);
