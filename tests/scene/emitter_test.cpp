// tests/scene/emitter_test.cpp
#include "scene/Emitter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/GlTest.h"
#include "support/TempDataDir.h"

namespace {

// The update tests add particles by hand and keep the emitter from adding
// its own with maxCount 0, so that they see the one step alone.
Particle At(float x, float y, float vx, float vy, float life) { return Particle{x, y, vx, vy, life}; }

// A new emitter has no particles, a zero surface and the default motion values; the constructor
// argument sets only maxCount.
TEST(Emitter, StartsEmptyWithTheDefaultSurfaceAndVelocityRule) {
    Emitter e(25);
    EXPECT_TRUE(e.particles.empty());
    EXPECT_EQ(e.maxCount, 25u);
    EXPECT_EQ(e.srf.texture, 0u);
    EXPECT_EQ(e.srf.width, 0);
    EXPECT_EQ(e.srf.height, 0);
    EXPECT_EQ(e.forceX, 0);
    EXPECT_EQ(e.forceY, 1.0f);
    EXPECT_EQ(e.dragX, 0.1f);
    EXPECT_EQ(e.dragY, 1.0f);
}

struct VelocityCase {
    const char* what;
    float forceX, forceY, dragX, dragY, frame;
    float vx, vy;
    float wantVx, wantVy;
};
// Every row fits one rule. Each velocity becomes v + (force − v·drag)·frame, and then min(|v|,
// drag·frame) is added to it. A positive velocity therefore grows, and a negative one moves toward
// 0 without crossing it. For example, "horizontal force" gives 0 + (2 − 0)·0.5 = 1, plus min(1,
// 0.1·0.5), for 1.05.
const VelocityCase kVelocities[] = {
    // 1 + (1 - 1) * 0.1, then + min(1, 0.1)
    {"born falling", 0, 1, 0.1f, 1, 0.1f, 0, 1, 0, 1.1f},
    // 2 + (1 - 2) * 0.1 = 1.9, then + min(1.9, 0.1): the terms cancel
    {"falling at the limit", 0, 1, 0.1f, 1, 0.1f, 0, 2, 0, 2},
    // 4 - 2 * 0.1 = 3.8 + 0.05; -4 + 0.2 = -3.8 + 0.05
    {"positive sped up", 0, 0, 0.1f, 0.5f, 0.1f, 0, 4, 0, 3.85f},
    {"negative slowed toward 0", 0, 0, 0.1f, 0.5f, 0.1f, 0, -4, 0, -3.75f},
    // -0.05 + 0.005 = -0.045, then + min(0.045, 0.1): stops at 0, not past it
    {"negative slowed to 0", 0, 0, 0.1f, 1, 0.1f, 0, -0.05f, 0, 0},
    // 3 - 0.3 * 0.5 = 2.85, then + min(2.85, 0.05)
    {"horizontal damped", 0, 1, 0.1f, 1, 0.5f, 3, 2, 2.9f, 2},
    // 0 + 2 * 0.5 = 1, then + min(1, 0.05)
    {"horizontal force", 2, 1, 0.1f, 1, 0.5f, 0, 2, 1.05f, 2},
    {"no frame time", 0, 1, 0.1f, 1, 0, 3, 1.5f, 3, 1.5f},
};

TEST(Emitter, StepsEachVelocityByBothTermsAndMovesByItUnscaled) {
    for (const VelocityCase& c : kVelocities) {
        Emitter e(0);
        e.forceX = c.forceX;
        e.forceY = c.forceY;
        e.dragX = c.dragX;
        e.dragY = c.dragY;
        e.particles.push_back(At(10, 20, c.vx, c.vy, 5));
        // delta is a global frame time that update reads; it is reset to 0 afterwards so later
        // tests start with no frame time.
        delta = c.frame;
        e.update();
        ASSERT_EQ(e.particles.size(), 1u) << c.what;
        const Particle& p = e.particles.front();
        EXPECT_FLOAT_EQ(p.vx, c.wantVx) << c.what;
        EXPECT_FLOAT_EQ(p.vy, c.wantVy) << c.what;
        // The position moves by the whole new velocity, not by velocity times frame, while life
        // drops by the frame time.
        EXPECT_FLOAT_EQ(p.x, 10 + c.wantVx) << c.what;
        EXPECT_FLOAT_EQ(p.y, 20 + c.wantVy) << c.what;
        EXPECT_FLOAT_EQ(p.life, 5 - c.frame) << c.what;
    }
    delta = 0;
}

struct LifeCase {
    float life, frame;
    int moves;  // updates that age and move it; the next one removes it
};
// Life is lowered before it is checked, and a particle goes only once its life is below 0. A life
// of 3 at 0.5 a frame reaches exactly 0 after six updates and is removed on the seventh.
const LifeCase kLives[] = {
    {3, 0.5f, 6},      // the sixth move at life 0
    {0.1f, 0.1f, 1},   // exactly 0 survives once
    {0.05f, 0.1f, 0},  // below 0 at once: removed before it moves
    {0, 0.1f, 0},
};

TEST(Emitter, RemovesAParticleOnlyWhenItsLifeFallsBelowZero) {
    for (const LifeCase& c : kLives) {
        Emitter e(0);
        e.particles.push_back(At(0, 0, 0, 1, c.life));
        delta = c.frame;
        for (int update = 1; update <= c.moves; update++) {
            float y = e.particles.front().y;
            e.update();
            ASSERT_EQ(e.particles.size(), 1u) << c.life << " at update " << update;
            // Each update it survives must move the particle down, since vy stays positive.
            EXPECT_GT(e.particles.front().y, y) << c.life << " at update " << update;
        }
        if (c.moves > 0) {
            EXPECT_EQ(e.particles.front().life, 0) << c.life;
        }
        e.update();
        EXPECT_TRUE(e.particles.empty()) << c.life;
    }
    delta = 0;
}

TEST(Emitter, RemovingAnExpiredParticleLeavesTheOthersInOrderAndMoved) {
    Emitter e(0);
    e.particles.push_back(At(1, 0, 0, 1, 5));
    e.particles.push_back(At(2, 0, 0, 1, 0.05f));
    e.particles.push_back(At(3, 0, 0, 1, 5));
    delta = 0.1f;
    e.update();
    delta = 0;
    ASSERT_EQ(e.particles.size(), 2u);
    EXPECT_EQ(e.particles.front().x, 1);
    EXPECT_EQ(e.particles.back().x, 3);
    // Each survivor took the born-falling step from vy 1 to 1.1 and moved by it; the expired
    // middle particle is gone, and the others keep their order.
    EXPECT_FLOAT_EQ(e.particles.front().y, 1.1f);
    EXPECT_FLOAT_EQ(e.particles.back().y, 1.1f);
}

// With no frame time nothing expires: only births change the count.
TEST(Emitter, AddsAtMostOneParticlePerUpdateUpToMaxCount) {
    const unsigned kMaxCounts[] = {0, 1, 3, 10};
    delta = 0;
    for (unsigned maxCount : kMaxCounts) {
        // Reseeding for each count makes the run repeatable. 100 updates at zero frame time must
        // reach maxCount, adding at most one particle per update and never going past the limit.
        srand(7);
        Emitter e(maxCount);
        size_t before = 0;
        for (unsigned n = 1; n <= 100; n++) {
            e.update();
            size_t count = e.particles.size();
            EXPECT_LE(count, before + 1) << maxCount << " at update " << n;
            EXPECT_LE(count, maxCount) << maxCount << " at update " << n;
            before = count;
        }
        EXPECT_EQ(before, maxCount) << "100 updates fill " << maxCount;
    }
}

// The generator's next three values as the emitter will draw them.
struct Draws {
    int r, b, c, next;
};
// The first four values after seeding are recorded, and the generator is then reseeded, so the
// emitter's update draws exactly the recorded values.
Draws Sequence(unsigned seed) {
    srand(seed);
    Draws d;
    d.r = rand();
    d.b = rand();
    d.c = rand();
    d.next = rand();
    srand(seed);
    return d;
}

TEST(Emitter, BornParticleTakesItsPlaceAndLifeFromTheNextDraws) {
    int born = 0, skipped = 0;
    for (unsigned seed = 1; seed <= 40; seed++) {
        Draws d = Sequence(seed);
        Emitter e(5);
        e.update();
        // A birth happens only when the first draw modulo 10 is 0 to 6; otherwise the second value
        // is still the next one in the generator.
        if (d.r % 10 > 6) {
            // no particle, and only the one draw taken from the generator
            EXPECT_TRUE(e.particles.empty()) << seed;
            EXPECT_EQ(rand(), d.b) << seed;
            skipped++;
            continue;
        }
        born++;
        ASSERT_EQ(e.particles.size(), 1u) << seed;
        const Particle& p = e.particles.front();
        // The third draw puts x in -400 to 1199, and the second sets life to 3 to 7. The fourth
        // value coming next shows that a birth takes exactly three draws.
        EXPECT_EQ(p.x, (float)(d.c % 1600 - 400)) << seed;
        EXPECT_EQ(p.y, -32) << seed;
        EXPECT_EQ(p.vx, 0) << seed;
        EXPECT_EQ(p.vy, 1) << seed;
        EXPECT_EQ(p.life, (float)(d.b % 5 + 3)) << seed;
        EXPECT_GE(p.x, -400) << seed;
        EXPECT_LE(p.x, 1199) << seed;
        EXPECT_EQ(rand(), d.next) << seed;
    }
    // the seeds reach both sides of the seven-in-ten draw
    EXPECT_GT(born, 0);
    EXPECT_GT(skipped, 0);
}

TEST(Emitter, ANewParticleGoesLastAndDrawsNothingWhenFull) {
    Draws d = Sequence(1);
    // The first update must give a birth, so that the emitter reaches its maxCount of 2.
    ASSERT_LE(d.r % 10, 6) << "seed 1 must give a birth";
    Emitter e(2);
    e.particles.push_back(At(5, 5, 0, 1, 4));
    e.update();
    ASSERT_EQ(e.particles.size(), 2u);
    EXPECT_EQ(e.particles.back().y, -32);
    // full: the generator is not drawn from
    srand(3);
    int first = rand();
    srand(3);
    e.update();
    EXPECT_EQ(e.particles.size(), 2u);
    EXPECT_EQ(rand(), first);
}

TEST(Emitter, ClearRemovesEveryParticle) {
    Emitter e(0);
    for (int i = 0; i < 3; i++) e.particles.push_back(At(0, 0, 0, 1, 4));
    e.clear();
    EXPECT_TRUE(e.particles.empty());
}

// Drawing and the image reference, on an empty cache in a data directory
// of its own.
class EmitterDrawing : public GlTest {
protected:
    TempDataDir dir;
    // The image cache is emptied on both sides, so reference counts here start from zero and none
    // are left over for other tests.
    void SetUp() override {
        GlTest::SetUp();
        srfInfos.clear();
    }
    void TearDown() override { srfInfos.clear(); }
};

// Linear filtering blends an image's outermost texels with the black
// border, so edge pixels are only required to be lit.
enum Seen { kSolid, kLit, kDark };

TEST_F(EmitterDrawing, DrawsEachParticleAtItsTruncatedPositionAtTheImagesSize) {
    WriteSolidTga(dir.root + "/data/spark.tga", 8, 6, kRed);
    Emitter e(0);
    e.srf = engine.LoadIMG("spark.tga");
    ASSERT_NE(e.srf.texture, 0u);
    // Positions are truncated toward zero, and the 8 by 6 image is drawn at its own size.
    e.particles.push_back(At(10.9f, 20.9f, 0, 1, 4));   // drawn over 10..17, 20..25
    e.particles.push_back(At(-3.7f, 100.2f, 0, 1, 4));  // toward zero: -3..4, 100..105
    e.print();
    struct Probe {
        int x, y;
        Seen seen;
    };
    const Probe probes[] = {
        {13, 22, kSolid}, {10, 20, kLit},  {17, 25, kLit},   {9, 22, kDark}, {18, 22, kDark},
        {13, 19, kDark},  {13, 26, kDark}, {2, 102, kSolid}, {4, 100, kLit}, {0, 105, kLit},
        {5, 102, kDark},  {2, 99, kDark},  {2, 106, kDark},
    };
    for (const Probe& p : probes) {
        Rgba c = LogicalPixel(p.x, p.y);
        switch (p.seen) {
        case kSolid:
            EXPECT_EQ(c, kRed) << p.x << ", " << p.y;
            break;
        case kLit:
            EXPECT_FALSE(c == kBlack) << p.x << ", " << p.y;
            break;
        case kDark:
            EXPECT_EQ(c, kBlack) << p.x << ", " << p.y;
            break;
        }
    }
}

TEST_F(EmitterDrawing, DefaultSurfaceDrawsNothingVisible) {
    Emitter e(0);
    e.particles.push_back(At(100, 100, 0, 1, 4));
    e.particles.push_back(At(0, 0, 0, 1, 4));
    e.particles.push_back(At(799.5f, 479.5f, 0, 1, 4));
    e.print();
    // This reads a 1000 by 600 block with its rows packed tightly, which matches the size of the
    // buffer; a pixel counts as lit if any colour channel is nonzero.
    std::vector<unsigned char> frame(1000 * 600 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1000, 600, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    size_t lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i] || frame[i + 1] || frame[i + 2];
    EXPECT_EQ(lit, 0u);
}

TEST_F(EmitterDrawing, DestructorGivesBackOneReference) {
    WriteSolidTga(dir.root + "/data/spark.tga", 2, 2, kWhite);
    Surface mine = engine.LoadIMG("spark.tga");
    {
        Emitter e(1);
        e.srf = engine.LoadIMG("spark.tga");
        e.particles.push_back(At(0, 0, 0, 1, 4));
        // Two loads of the same name share one cache entry, which has a count of 2.
        ASSERT_EQ(srfInfos["spark.tga"].refCount, 2);
    }
    // Destroying the emitter gives back only its own reference, and freeing the last reference
    // removes the entry.
    ASSERT_EQ(srfInfos.count("spark.tga"), 1u);
    EXPECT_EQ(srfInfos["spark.tga"].refCount, 1);
    engine.FreeIMG(mine);
    EXPECT_EQ(srfInfos.count("spark.tga"), 0u);
}

}  // namespace
