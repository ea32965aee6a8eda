// tests/support/FakeClock.cpp
#include "support/FakeClock.h"

// Starts at zero; each FakeClock constructor sets it again.
Uint32 FakeClock::now = 0;
