// scene/Emitter.cpp
#include "scene/Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Emitter::Emitter(unsigned maxCount) : maxCount(maxCount), forceX(0), forceY(1.0f), dragX(0.1f), dragY(1.0f) {}

Emitter::~Emitter() { engine.FreeIMG(srf); }

// The first term pulls the velocity toward force / drag. The second always
// adds, at most |v|: it slows a negative velocity toward 0 and speeds a
// positive one up. With the defaults vx stays 0 and vy settles at 2, where
// the two terms cancel.
static float velocityStep(float v, float force, float drag) {
    v = v + (force - v * drag) * delta;
    return v + std::min(std::fabs(v), drag * delta);
}

void Emitter::update() {
    for (auto it = particles.begin(); it != particles.end();) {
        Particle& p = *it;
        p.life = p.life - delta;
        if (p.life < 0) {
            it = particles.erase(it);
            continue;
        }
        p.vy = velocityStep(p.vy, forceY, dragY);
        p.vx = velocityStep(p.vx, forceX, dragX);
        p.x = p.x + p.vx;
        p.y = p.y + p.vy;
        ++it;
    }
    if (particles.size() >= maxCount) return;
    // Seven updates in ten add one; the generator is the program's shared one.
    if (rand() % 10 > 6) return;
    int b = rand();
    int c = rand();
    particles.push_back(Particle{(float)(c % 1600 - 400), -32, 0, 1, (float)(b % 5 + 3)});
}

void Emitter::print() {
    for (const Particle& p : particles) engine.Blit(srf, (int)p.x, (int)p.y, -1, -1);
}

void Emitter::clear() { particles.clear(); }
