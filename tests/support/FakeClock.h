// tests/support/FakeClock.h
// A millisecond clock that the test moves by hand, installed into the
// engine for the lifetime of the object. Tests never sleep.
#pragma once
#include "platform/Engine.h"

class FakeClock {
public:
    static Uint32 now;
    FakeClock(Uint32 start = 0) {
        now = start;
        engine.clock = &read;
    }
    ~FakeClock() { engine.clock = SDL_GetTicks; }
    void advance(Uint32 ms) { now += ms; }
    static Uint32 read() { return now; }
};
