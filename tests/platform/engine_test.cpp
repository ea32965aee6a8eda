#include "platform/Engine.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/TempDataDir.h"

namespace {

// OpenGL's current colour as bytes.
Rgba CurrentColour() {
    float c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    return Rgba{(int)(c[0] * 255 + 0.5f), (int)(c[1] * 255 + 0.5f), (int)(c[2] * 255 + 0.5f),
                (int)(c[3] * 255 + 0.5f)};
}

// Something was drawn there. Textures sample linearly and are clamped with
// the border taken in, so the outermost pixels of a scaled image are mixed
// with its neighbours; extents are checked with this, colours inside.
bool Lit(Rgba c) { return c.r + c.g + c.b > 0; }

unsigned BoundTextureInGl() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return (unsigned)name;
}

// Drawing tests load their images from a fresh data directory; the cache
// starts empty so that every test gets its own textures.
class EngineDraw : public GlTest {
protected:
    TempDataDir dir;
    void SetUp() override {
        GlTest::SetUp();
        srfInfos.clear();
    }
    void TearDown() override { srfInfos.clear(); }

    Surface Load(const std::string& name) {
        testing::internal::CaptureStdout();
        Surface s = engine.LoadIMG(name);
        testing::internal::GetCapturedStdout();
        return s;
    }
    void Free(const Surface& s) {
        testing::internal::CaptureStdout();
        engine.FreeIMG(s);
        testing::internal::GetCapturedStdout();
    }
    Surface Solid(const std::string& name, int w, int h, Rgba c) {
        WriteSolidTga(dir.root + "/data/" + name, w, h, c);
        return Load(name);
    }
    // 16x16: top-left red, top-right green, bottom-left blue, bottom-right
    // white, 8x8 pixels each; shows which part of a texture lands where.
    Surface Quadrants() {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                Rgba c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
                rgba.insert(rgba.end(), {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b, 255});
            }
        }
        WriteTga(dir.root + "/data/quadrants.tga", 16, 16, rgba);
        return Load("quadrants.tga");
    }
};

TEST_F(EngineDraw, FilledRectangleCoversItsLogicalArea) {
    engine.Blit(100, 50, 20, 10, (char)255, 0, 0, (char)255);
    EXPECT_EQ(LogicalPixel(100, 50), kRed);
    EXPECT_EQ(LogicalPixel(119, 59), kRed);
    EXPECT_EQ(LogicalPixel(120, 50), kBlack);
    EXPECT_EQ(LogicalPixel(100, 60), kBlack);
}

// A quad goes top-left, bottom-left, top-right, bottom-right; a negative
// width or height alone turns it clockwise and back-face culling drops it.
struct WindingCase {
    int x, y, w, h;
    bool drawn;
};
const WindingCase kWindings[] = {
    {100, 100, 20, 10, true},
    {120, 100, -20, 10, false},
    {100, 110, 20, -10, false},
    {120, 110, -20, -10, true},
};

TEST_F(EngineDraw, FilledRectangleWithOneNegativeSideIsCulled) {
    for (const WindingCase& c : kWindings) {
        GlTest::SetUp();
        engine.Blit(c.x, c.y, c.w, c.h, 0, (char)255, 0, (char)255);
        EXPECT_EQ(LogicalPixel(110, 105), c.drawn ? kGreen : kBlack) << "w " << c.w << " h " << c.h;
    }
}

struct SizeCase {
    float w, h;
    int right, bottom;  // the first logical unit past the quad; x == right: nothing drawn
};
const SizeCase kSizes[] = {
    {-1, -1, 116, 108}, {-0.5f, -0.5f, 116, 108}, {-1, 20, 116, 120}, {32, -1, 132, 108}, {40, 30, 140, 130},
};

TEST_F(EngineDraw, NegativeSizeTakesTheImageSize) {
    Surface s = Solid("red.tga", 16, 8, kRed);
    for (const SizeCase& c : kSizes) {
        GlTest::SetUp();
        engine.Blit(s, 100, 100, c.w, c.h);
        std::string label = "w " + std::to_string(c.w) + " h " + std::to_string(c.h);
        EXPECT_EQ(LogicalPixel(104, 104), kRed) << label;
        EXPECT_TRUE(Lit(LogicalPixel(100, 100))) << label;
        EXPECT_TRUE(Lit(LogicalPixel(c.right - 1, c.bottom - 1))) << label;
        EXPECT_EQ(LogicalPixel(c.right, 100), kBlack) << label;
        EXPECT_EQ(LogicalPixel(100, c.bottom), kBlack) << label;
    }
}

TEST_F(EngineDraw, ZeroSizeDrawsNothing) {
    Surface s = Solid("red.tga", 16, 8, kRed);
    engine.Blit(s, 100, 100, 0, 0);
    engine.Blit(s, 200, 100, 0, -1);
    engine.Blit(s, 300, 100, -1, 0);
    for (int x : {100, 200, 300}) EXPECT_EQ(LogicalPixel(x, 100), kBlack) << x;
}

TEST_F(EngineDraw, WholeTextureKeepsItsTopRowAtTheTop) {
    Surface s = Quadrants();
    engine.Blit(s, 100, 100, 64, 64);
    EXPECT_EQ(LogicalPixel(110, 110), kRed);
    EXPECT_EQ(LogicalPixel(150, 110), kGreen);
    EXPECT_EQ(LogicalPixel(110, 150), kBlue);
    EXPECT_EQ(LogicalPixel(150, 150), kWhite);
}

struct SourceCase {
    int sx, sy;
    Rgba colour;
};
const SourceCase kSources[] = {
    {0, 0, kRed},
    {8, 0, kGreen},
    {0, 8, kBlue},
    {8, 8, kWhite},
};

TEST_F(EngineDraw, SourceRectangleSelectsPixelsOfTheImage) {
    Surface s = Quadrants();
    for (const SourceCase& c : kSources) {
        GlTest::SetUp();
        engine.Blit(s, c.sx, c.sy, 8, 8, 100, 100, 40, 40);
        EXPECT_EQ(LogicalPixel(110, 110), c.colour) << c.sx << "," << c.sy;
        EXPECT_EQ(LogicalPixel(120, 120), c.colour) << c.sx << "," << c.sy;
        EXPECT_EQ(LogicalPixel(130, 130), c.colour) << c.sx << "," << c.sy;
        EXPECT_EQ(LogicalPixel(140, 120), kBlack) << c.sx << "," << c.sy;
    }
}

TEST_F(EngineDraw, SourceRectangleWithNegativeSizeTakesTheSourceSize) {
    Surface s = Quadrants();
    engine.Blit(s, 8, 0, 8, 8, 100, 100, -1, -1);
    EXPECT_EQ(LogicalPixel(104, 104), kGreen);
    EXPECT_TRUE(Lit(LogicalPixel(107, 107)));
    EXPECT_EQ(LogicalPixel(108, 100), kBlack);  // not the image's 16
    EXPECT_EQ(LogicalPixel(100, 108), kBlack);

    GlTest::SetUp();
    engine.Blit(s, 0, 0, 16, 8, 100, 100, -1, 24);
    EXPECT_EQ(LogicalPixel(112, 112), kGreen);
    EXPECT_TRUE(Lit(LogicalPixel(115, 123)));
    EXPECT_EQ(LogicalPixel(116, 100), kBlack);
    EXPECT_EQ(LogicalPixel(100, 124), kBlack);
}

struct TintCase {
    Rgba image, colour, seen;
};
const TintCase kTints[] = {
    {kWhite, {255, 0, 255, 255}, {255, 0, 255, 255}},
    {{255, 128, 64, 255}, {0, 255, 0, 255}, {0, 128, 0, 255}},
    {kWhite, {255, 255, 255, 0}, kBlack},  // alpha of the colour blends too
    {kRed, {0, 0, 255, 255}, kBlack},
};

TEST_F(EngineDraw, DrawingColourTintsTexturedQuads) {
    for (const TintCase& c : kTints) {
        GlTest::SetUp();
        Surface s = Solid("tint.tga", 4, 4, c.image);
        engine.SetBlitColor(c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        engine.Blit(s, 10, 10, 20, 20);
        EXPECT_EQ(LogicalPixel(20, 20), c.seen) << c.image << " tinted " << c.colour;
        Free(s);
    }
}

TEST_F(EngineDraw, FilledRectangleRestoresColourAndTexture) {
    Surface s = Quadrants();
    engine.SetBlitColor(255, 255, 0, 255);
    engine.Blit(s, 100, 100, 64, 64);
    unsigned bound = engine.boundTexture;
    ASSERT_EQ(bound, s.texture);

    engine.Blit(300, 100, 20, 20, 0, 0, (char)255, (char)255);
    EXPECT_EQ(LogicalPixel(310, 110), kBlue);
    EXPECT_EQ(engine.boundTexture, bound);
    EXPECT_EQ(BoundTextureInGl(), bound);
    EXPECT_EQ(CurrentColour(), kYellow);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // Textured drawing goes on with the same texture, tinted yellow.
    engine.Blit(s, 500, 100, 64, 64);
    EXPECT_EQ(LogicalPixel(510, 110), kRed);
    EXPECT_EQ(LogicalPixel(550, 110), kGreen);
    EXPECT_EQ(LogicalPixel(510, 150), kBlack);  // blue without its blue
    EXPECT_EQ(LogicalPixel(550, 150), kYellow);
}

// The operations that change OpenGL's current colour for their own draw put
// the whole drawing colour back, its opacity included.
TEST_F(EngineDraw, FilledRectangleAndColouredStripRestoreATranslucentDrawingColour) {
    Surface white = Solid("white.tga", 4, 4, kWhite);
    float vertices[8] = {0, 0, 0, 10, 10, 0, 10, 10};
    float texCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    char colours[16] = {};
    const Rgba drawing{10, 20, 30, 40};
    engine.SetBlitColor(10, 20, 30, 40);
    EXPECT_EQ(CurrentColour(), drawing);
    engine.Blit(300, 100, 20, 20, (char)255, 0, 0, (char)255);
    EXPECT_EQ(CurrentColour(), drawing) << "after a filled rectangle";
    engine.BlitArray(white, 200, 100, vertices, texCoords, colours, 4);
    EXPECT_EQ(CurrentColour(), drawing) << "after a coloured strip";
}

TEST_F(EngineDraw, GetBlitColorReturnsWhatWasSet) {
    unsigned char r, g, b, a;
    engine.GetBlitColor(r, g, b, a);
    EXPECT_EQ((Rgba{r, g, b, a}), kWhite);
    engine.SetBlitColor(1, 2, 3, 4);
    engine.GetBlitColor(r, g, b, a);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(a, 4);
}

TEST_F(EngineDraw, TextureIsBoundOnlyWhenItChanges) {
    Surface red = Solid("red.tga", 4, 4, kRed);
    Surface green = Solid("green.tga", 4, 4, kGreen);
    engine.Blit(red, 10, 10, 10, 10);
    EXPECT_EQ(BoundTextureInGl(), red.texture);
    // With the record already naming red, the bind is skipped: what OpenGL
    // has bound is drawn.
    glBindTexture(GL_TEXTURE_2D, green.texture);
    engine.Blit(red, 30, 10, 10, 10);
    EXPECT_EQ(LogicalPixel(35, 15), kGreen);
    engine.Blit(green, 50, 10, 10, 10);
    engine.Blit(red, 70, 10, 10, 10);
    EXPECT_EQ(LogicalPixel(75, 15), kRed);
    EXPECT_EQ(engine.boundTexture, red.texture);
}

// Deleting a texture unbinds it in OpenGL; the record follows, so that a
// texture that later gets the same name is bound again before it is drawn.
TEST_F(EngineDraw, DeletingTheBoundTextureClearsTheRecord) {
    Surface red = Solid("red.tga", 4, 4, kRed);
    Surface green = Solid("green.tga", 4, 4, kGreen);
    engine.Blit(red, 10, 10, 10, 10);
    ASSERT_EQ(engine.boundTexture, red.texture);
    Free(green);  // not the bound one: the record stays
    EXPECT_EQ(engine.boundTexture, red.texture);
    Free(red);
    EXPECT_EQ(BoundTextureInGl(), 0u);
    EXPECT_EQ(engine.boundTexture, 0u);
}

// Two glyph quads of one strip: the first at (10..20, 10..20), the second
// placed as the strip's callers place a quad (left edge at or left of the
// previous right edge). The triangles joining them must not show.
struct StripCase {
    int left, top;
};
const StripCase kStrips[] = {
    {20, 10},  // the next glyph on the same row
    {10, 30},  // the next row
    {14, 40},  // overlapping to the left, further down
    {20, 0},   // a higher glyph
};

TEST_F(EngineDraw, StripOfQuadsDrawsOnlyTheQuads) {
    Surface white = Solid("white.tga", 4, 4, kWhite);
    for (const StripCase& c : kStrips) {
        GlTest::SetUp();
        float l = (float)c.left, t = (float)c.top;
        float vertices[16] = {10, 10, 10, 20, 20, 10, 20, 20, l, t, l, t + 10, l + 10, t, l + 10, t + 10};
        float texCoords[16] = {0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1};
        engine.BlitArray(white, 100, 100, vertices, texCoords, 8);
        int covered = 0;
        for (int y = 100; y < 160; y++) {
            for (int x = 100; x < 140; x++) {
                bool inFirst = x >= 110 && x < 120 && y >= 110 && y < 120;
                bool inSecond = x >= 100 + c.left && x < 110 + c.left && y >= 100 + c.top && y < 110 + c.top;
                Rgba seen = LogicalPixel(x, y);
                if (inFirst || inSecond) {
                    covered += Lit(seen);
                } else {
                    ASSERT_EQ(seen, kBlack) << c.left << "," << c.top << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GE(covered, 190) << c.left << "," << c.top;
    }
}

TEST_F(EngineDraw, PlainStripIsMovedAndDrawnInTheCurrentColour) {
    Surface white = Solid("white.tga", 4, 4, kWhite);
    float vertices[8] = {0, 0, 0, 10, 10, 0, 10, 10};
    float texCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    engine.SetBlitColor(0, 255, 0, 255);
    engine.BlitArray(white, 200, 100, vertices, texCoords, 4);
    EXPECT_EQ(LogicalPixel(205, 105), kGreen);
    EXPECT_TRUE(Lit(LogicalPixel(200, 100)));
    EXPECT_TRUE(Lit(LogicalPixel(209, 109)));
    EXPECT_EQ(LogicalPixel(210, 100), kBlack);
    EXPECT_EQ(LogicalPixel(5, 5), kBlack);
    // The move is undone: a plain blit lands where it is asked.
    engine.Blit(white, 0, 0, 10, 10);
    EXPECT_EQ(LogicalPixel(5, 5), kGreen);
    EXPECT_EQ(LogicalPixel(215, 115), kBlack);
}

TEST_F(EngineDraw, ColouredStripUsesItsColoursThenRestoresTheDrawingColour) {
    Surface white = Solid("white.tga", 4, 4, kWhite);
    float vertices[8] = {0, 0, 0, 10, 10, 0, 10, 10};
    float texCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    char colours[16];
    for (int i = 0; i < 16; i += 4) {
        colours[i] = (char)255;
        colours[i + 1] = 0;
        colours[i + 2] = 0;
        colours[i + 3] = (char)255;
    }
    engine.SetBlitColor(0, 0, 255, 255);
    engine.BlitArray(white, 200, 100, vertices, texCoords, colours, 4);
    EXPECT_EQ(LogicalPixel(205, 105), kRed);
    EXPECT_EQ(CurrentColour(), kBlue);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    engine.Blit(white, 0, 0, 10, 10);
    EXPECT_EQ(LogicalPixel(5, 5), kBlue);
}

TEST_F(EngineDraw, EmptyStripDrawsNothing) {
    Surface white = Solid("white.tga", 4, 4, kWhite);
    float vertices[8] = {0, 0, 0, 10, 10, 0, 10, 10};
    float texCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    char colours[16] = {};
    engine.BlitArray(white, 100, 100, vertices, texCoords, 0);
    engine.BlitArray(white, 100, 100, vertices, texCoords, colours, 0);
    EXPECT_EQ(LogicalPixel(105, 105), kBlack);
    EXPECT_EQ(CurrentColour(), kWhite);
}

TEST_F(EngineDraw, ClearFillsTheFrameWithBlue) {
    engine.Blit(0, 0, 800, 480, (char)255, 0, 0, (char)255);
    engine.Clear();
    const Rgba clear{0, 128, 255, 255};
    EXPECT_EQ(WindowPixel(0, 0), clear);
    EXPECT_EQ(WindowPixel(999, 599), clear);
    EXPECT_EQ(WindowPixel(500, 300), clear);
}

// The logical screen spans the whole window: unit 799 ends at pixel 999.
TEST_F(EngineDraw, LogicalScreenIsScaledToTheWindow) {
    engine.Blit(0, 0, 800, 480, (char)255, 0, 0, (char)255);
    EXPECT_EQ(WindowPixel(0, 0), kRed);
    EXPECT_EQ(WindowPixel(999, 599), kRed);
    GlTest::SetUp();
    engine.Blit(400, 240, 400, 240, (char)255, 0, 0, (char)255);
    EXPECT_EQ(WindowPixel(499, 299), kBlack);
    EXPECT_EQ(WindowPixel(500, 300), kRed);
}

class EngineQueue : public ::testing::Test {
protected:
    void SetUp() override {
        OpenTestWindow();
        Event drained;
        while (engine.PollEvent(drained)) {
        }
    }
};

TEST_F(EngineQueue, EventsComeOutInTheOrderPushed) {
    engine.PushEvent(Event(EVENT_MOUSE_DOWN, 10, 20));
    engine.PushEvent(Event(EVENT_KEY, 97, 0));
    Event e;
    ASSERT_TRUE(engine.PollEvent(e));
    EXPECT_EQ(e.type, EVENT_MOUSE_DOWN);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 20);
    ASSERT_TRUE(engine.PollEvent(e));
    EXPECT_EQ(e.type, EVENT_KEY);
    EXPECT_EQ(e.x, 97);
    EXPECT_EQ(e.y, 0);
    Event untouched(EVENT_WHEEL_DOWN, 7, 8);
    EXPECT_FALSE(engine.PollEvent(untouched));
    EXPECT_EQ(untouched.type, EVENT_WHEEL_DOWN);
    EXPECT_EQ(untouched.x, 7);
    EXPECT_EQ(untouched.y, 8);
}

TEST_F(EngineQueue, PushedEventIsACopy) {
    Event e(EVENT_MOUSE_MOVE, 1, 2);
    engine.PushEvent(e);
    e.x = 99;
    Event out;
    ASSERT_TRUE(engine.PollEvent(out));
    EXPECT_EQ(out.x, 1);
}

// The set-up runs again on the test window: any OpenGL error pending by
// its end fails it, before the arrays are turned on.
TEST_F(EngineDraw, InitFailsOnAPendingOpenGlError) {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable((GLenum)0xFFFF);  // not a capability: GL_INVALID_ENUM
    testing::internal::CaptureStdout();
    bool ok = engine.Init();
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(log, "OpenGL_ERROR");
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "the error was taken";
    // Without an error pending it succeeds again and turns the arrays on.
    testing::internal::CaptureStdout();
    ok = engine.Init();
    fflush(stdout);
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(log, "EngInit(): F");
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

TEST(EngineState, StartsRunningWithWhiteAndNothingBound) {
    Engine fresh;
    EXPECT_TRUE(fresh.running);
    EXPECT_EQ(fresh.eventMutex, nullptr);
    EXPECT_TRUE(fresh.events.empty());
    EXPECT_EQ(fresh.boundTexture, 0u);
    EXPECT_EQ((Rgba{fresh.blitColor[0], fresh.blitColor[1], fresh.blitColor[2], fresh.blitColor[3]}), kWhite);
    EXPECT_EQ(fresh.blitColor[3], 255);
    Event e;
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
}

TEST(EngineClock, ReadsTheInstalledClock) {
    FakeClock clock(1234);
    EXPECT_EQ(engine.GetTicks(), 1234u);
    clock.advance(16);
    EXPECT_EQ(engine.GetTicks(), 1250u);
}

}  // namespace
