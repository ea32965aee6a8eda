// scene/Emitter.h
// A bounded number of short-lived particles that appear above the top of
// the logical screen, in a band wider than it, and fall; each is drawn as
// one image. Velocities are per update, not per second, while lives run
// out in seconds of `delta`. Nothing in the game makes one.
#pragma once
#include <list>

#include "platform/Engine.h"

struct Particle {
    float x, y;    // top-left corner of its image, logical units
    float vx, vy;  // logical units per update
    float life;    // seconds left
};

class Emitter {
public:
    std::list<Particle> particles;  // oldest first
    // The image of every particle. The owner gives it a reference of its own
    // from LoadIMG; the destructor gives one back.
    Surface srf;
    unsigned maxCount;  // the most particles alive at once
    // The velocity rule per axis: a constant term and a damping factor.
    float forceX, forceY;
    float dragX, dragY;

    explicit Emitter(unsigned maxCount);
    ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void update();  // ages and moves every particle, then may add one
    void print();
    void clear();
};
