/*
 * Tests the image cache behind LoadIMG and FreeIMG. srfInfos keys each image name exactly as given
 * and keeps a reference count for it. The first load of a name decodes the file, creates a texture
 * and logs "Wczytano name texture"; later loads reuse the entry without reading the file. Each
 * FreeIMG lowers the count, and at zero it deletes the texture, drops the entry and logs
 * "Zwalnianie name texture". Failed decodes are cached too, as texture 0 with zero sizes. Some
 * tests draw with Blit to show which texture ends up bound.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "support/GlTest.h"
#include "support/TempDataDir.h"

namespace {

// Every test starts with an empty cache in its own data directory, and
// reads what the cache writes to the log.
class ImageCache : public GlTest {
protected:
    // Images for each test live under dir.root + "/data/", the directory the loader reads from.
    TempDataDir dir;
    void SetUp() override {
        GlTest::SetUp();
        srfInfos.clear();
    }
    void TearDown() override { srfInfos.clear(); }

    void Image(const std::string& name, int w, int h, Rgba c) {
        WriteSolidTga(dir.root + "/data/" + name, w, h, c);
    }
    // Copies a prepared file from MERVALA_FIXTURES/platform into the data directory under the
    // given name.
    void Fixture(const std::string& fixture, const std::string& name) {
        std::filesystem::copy_file(std::string(MERVALA_FIXTURES) + "/platform/" + fixture,
                                   dir.root + "/data/" + name);
    }

    // Captures stdout around the load so a test can check that it wrote exactly one log line or
    // none at all.
    Surface Load(const std::string& name, std::string& log) {
        testing::internal::CaptureStdout();
        Surface s = engine.LoadIMG(name);
        log = testing::internal::GetCapturedStdout();
        return s;
    }
    std::string Free(const Surface& s) {
        testing::internal::CaptureStdout();
        engine.FreeIMG(s);
        return testing::internal::GetCapturedStdout();
    }
    // Gives 0 for a name that is not in the cache, otherwise the entry's refCount.
    int Count(const std::string& name) {
        auto found = srfInfos.find(name);
        return found == srfInfos.end() ? 0 : found->second.refCount;
    }
};

// Builds the expected log line. Line("Wczytano", "a.tga", 3) gives "Wczytano a.tga 3\n".
std::string Line(const char* verb, const std::string& name, unsigned texture) {
    return std::string(verb) + " " + name + " " + std::to_string(texture) + "\n";
}

// The count goes 1, 2, 1 and then the entry is removed. The texture survives until the last
// release, and only the first load and the last release write to the log.
TEST_F(ImageCache, LoadsOnceAndDeletesWithTheLastRelease) {
    Image("a.tga", 16, 8, kRed);
    std::string log;
    Surface first = Load("a.tga", log);
    ASSERT_NE(first.texture, 0u);
    EXPECT_EQ(log, Line("Wczytano", "a.tga", first.texture));
    EXPECT_EQ(first.imageWidth, 16);
    EXPECT_EQ(first.imageHeight, 8);
    EXPECT_EQ(first.width, 16);
    EXPECT_EQ(first.height, 8);
    EXPECT_TRUE(glIsTexture(first.texture));

    Surface second = Load("a.tga", log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(second.texture, first.texture);
    EXPECT_EQ(second.width, 16);
    EXPECT_EQ(second.imageHeight, 8);
    EXPECT_EQ(Count("a.tga"), 2);

    EXPECT_EQ(Free(second), "");
    EXPECT_EQ(Count("a.tga"), 1);
    EXPECT_TRUE(glIsTexture(first.texture));
    EXPECT_EQ(Free(first), Line("Zwalnianie", "a.tga", first.texture));
    EXPECT_EQ(srfInfos.count("a.tga"), 0u);
    EXPECT_FALSE(glIsTexture(first.texture));
    EXPECT_EQ(first.width, 16);  // the released copy itself is untouched

    // Gone from the cache: the file is read again.
    Image("a.tga", 4, 2, kGreen);
    // The entry is gone, so the 4x2 green file written above is decoded afresh and its sizes
    // replace the old ones.
    Surface third = Load("a.tga", log);
    ASSERT_NE(third.texture, 0u);
    EXPECT_EQ(log, Line("Wczytano", "a.tga", third.texture));
    EXPECT_EQ(third.width, 4);
    EXPECT_EQ(Count("a.tga"), 1);
}

TEST_F(ImageCache, CachedLoadDoesNotTouchTheFile) {
    Image("a.tga", 16, 8, kRed);
    std::string log;
    Surface first = Load("a.tga", log);
    // The second load must not read the file. It succeeds with the first load's texture and sizes
    // even though the file was deleted.
    std::filesystem::remove(dir.root + "/data/a.tga");
    Surface again = Load("a.tga", log);
    EXPECT_EQ(again.texture, first.texture);
    EXPECT_EQ(again.width, 16);
    EXPECT_EQ(log, "");
}

TEST_F(ImageCache, MissingImageIsCachedAsTextureZero) {
    std::string log;
    Surface missing = Load("x.png", log);
    EXPECT_EQ(log, "Wczytano x.png 0\n");
    EXPECT_EQ(missing.texture, 0u);
    EXPECT_EQ(missing.imageWidth, 0);
    EXPECT_EQ(missing.imageHeight, 0);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.height, 0);
    ASSERT_EQ(Count("x.png"), 1);

    // The file appears, but the failure stays cached until it is released.
    Image("x.png", 8, 8, kRed);
    // The failure is still cached: the file now on disk is ignored, and the count rises to 2. Only
    // after both releases does a load decode the file.
    Surface again = Load("x.png", log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(again.texture, 0u);
    EXPECT_EQ(Count("x.png"), 2);

    EXPECT_EQ(Free(again), "");
    EXPECT_EQ(Free(missing), "Zwalnianie x.png 0\n");
    Surface loaded = Load("x.png", log);
    ASSERT_NE(loaded.texture, 0u);
    EXPECT_EQ(log, Line("Wczytano", "x.png", loaded.texture));
    EXPECT_EQ(loaded.width, 8);
}

// The size is given separately so that bytes after an embedded NUL are kept.
struct BadFileCase {
    const char* name;
    const char* bytes;
    size_t size;
};
const char kTruncatedPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
// "sizeof kTruncatedPng - 1" leaves out the NUL that ends the string literal.
const BadFileCase kBadFiles[] = {
    {"empty.png", "", 0},
    {"text.png", "not an image at all\n", 20},
    {"truncated.png", kTruncatedPng, sizeof kTruncatedPng - 1},
    {"header-only.bmp", "BM\x36\0\0\0", 6},
    {"gif-signature.gif", "GIF89a", 6},
};

// Each undecodable file still gets a cache entry and a log line. Its texture and sizes are all 0.
TEST_F(ImageCache, UndecodableFileGivesTextureZero) {
    for (const BadFileCase& c : kBadFiles) {
        dir.write(c.name, std::string(c.bytes, c.size));
        std::string log;
        Surface s = Load(c.name, log);
        EXPECT_EQ(s.texture, 0u) << c.name;
        EXPECT_EQ(s.width, 0) << c.name;
        EXPECT_EQ(s.height, 0) << c.name;
        EXPECT_EQ(log, Line("Wczytano", c.name, 0)) << c.name;
    }
}

TEST_F(ImageCache, DirectoryInsteadOfAFileGivesTextureZero) {
    std::filesystem::create_directories(dir.root + "/data/folder.png");
    std::string log;
    EXPECT_EQ(Load("folder.png", log).texture, 0u);
    EXPECT_EQ(log, "Wczytano folder.png 0\n");
}

// 16-bit and interlaced PNGs load like plain ones.
TEST_F(ImageCache, DecodesDeepAndInterlacedPngs) {
    struct PngCase {
        const char* name;
        int w, h;
        Rgba colour;
    };
    const PngCase cases[] = {
        {"deep16.png", 4, 4, kRed}, {"interlaced.png", 4, 4, kRed}, {"plain.png", 6, 3, kGreen}};
    int x = 100;
    for (const PngCase& c : cases) {
        Fixture(c.name, c.name);
        std::string log;
        Surface s = Load(c.name, log);
        ASSERT_NE(s.texture, 0u) << c.name;
        EXPECT_EQ(log, Line("Wczytano", c.name, s.texture));
        EXPECT_EQ(s.imageWidth, c.w) << c.name;
        EXPECT_EQ(s.imageHeight, c.h) << c.name;
        // Each image is stretched to 60x30 and its middle pixel is checked. x advances by 100 so
        // that the quads never overlap.
        engine.Blit(s, x, 100, 60, 30);
        EXPECT_EQ(LogicalPixel(x + 30, 115), c.colour) << c.name;
        x += 100;
    }
}

// A 300x7 image keeps both its image size and its drawing size exactly as read.
TEST_F(ImageCache, OddSizedImageKeepsItsSize) {
    Image("odd.tga", 300, 7, kRed);
    std::string log;
    Surface s = Load("odd.tga", log);
    EXPECT_EQ(s.imageWidth, 300);
    EXPECT_EQ(s.imageHeight, 7);
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.height, 7);
}

// The release is matched by texture 0, not by name. It ends a.png's entry although b was passed,
// since a.png comes first by name, and b.png keeps its count of 1.
TEST_F(ImageCache, ReleaseOfTextureZeroEndsTheFirstFailedLoadByName) {
    std::string log;
    Surface b = Load("b.png", log);
    Load("a.png", log);
    EXPECT_EQ(Free(b), "Zwalnianie a.png 0\n");
    EXPECT_EQ(srfInfos.count("a.png"), 0u);
    EXPECT_EQ(Count("b.png"), 1);
    // a.png is tried again at its next load; b.png is still cached.
    Load("a.png", log);
    EXPECT_EQ(log, "Wczytano a.png 0\n");
    Load("b.png", log);
    EXPECT_EQ(log, "");
}

TEST_F(ImageCache, ReleasingADefaultSurfaceWithNoFailureCachedDoesNothing) {
    Image("a.tga", 4, 4, kRed);
    std::string log;
    Surface a = Load("a.tga", log);
    // A default Surface is released like texture 0. With no failure cached it matches nothing, so
    // a.tga keeps its count and its texture.
    EXPECT_EQ(Free(Surface()), "");
    EXPECT_EQ(Count("a.tga"), 1);
    EXPECT_TRUE(glIsTexture(a.texture));
    EXPECT_EQ(srfInfos.size(), 1u);
}

TEST_F(ImageCache, ReleasingADefaultSurfaceTakesACachedFailure) {
    std::string log;
    Load("missing.png", log);
    EXPECT_EQ(Free(Surface()), "Zwalnianie missing.png 0\n");
    EXPECT_TRUE(srfInfos.empty());
}

TEST_F(ImageCache, ReleasingAnUnknownTextureDoesNothing) {
    Image("a.tga", 4, 4, kRed);
    std::string log;
    Surface a = Load("a.tga", log);
    Surface stranger = a;
    // A texture number that no entry holds is ignored: nothing is logged and no count changes.
    stranger.texture = a.texture + 1000;
    EXPECT_EQ(Free(stranger), "");
    EXPECT_EQ(Count("a.tga"), 1);
}

TEST_F(ImageCache, NamesAreKeptExactlyAsGiven) {
    Image("a.tga", 4, 4, kRed);
    Image("A.tga", 4, 4, kGreen);
    std::string log;
    Surface lower = Load("a.tga", log);
    Surface upper = Load("A.tga", log);
    EXPECT_EQ(log, Line("Wczytano", "A.tga", upper.texture));
    // "./a.tga" is a separate key from "a.tga". It decodes the same file into a third texture, and
    // releasing it leaves a.tga's count at 1.
    Surface dotted = Load("./a.tga", log);
    EXPECT_EQ(log, Line("Wczytano", "./a.tga", dotted.texture));
    EXPECT_NE(lower.texture, upper.texture);
    EXPECT_NE(lower.texture, dotted.texture);
    EXPECT_EQ(srfInfos.size(), 3u);

    engine.Blit(lower, 0, 0, 20, 20);
    engine.Blit(upper, 40, 0, 20, 20);
    EXPECT_EQ(LogicalPixel(10, 10), kRed);
    EXPECT_EQ(LogicalPixel(50, 10), kGreen);

    EXPECT_EQ(Free(dotted), Line("Zwalnianie", "./a.tga", dotted.texture));
    EXPECT_EQ(Count("a.tga"), 1);
}

TEST_F(ImageCache, ReusedTextureNameBelongsToTheNewImage) {
    Image("a.tga", 4, 4, kRed);
    Image("b.tga", 4, 4, kGreen);
    std::string log;
    Surface a = Load("a.tga", log);
    // a's texture is drawn, which makes it the recorded bound texture, and then it is freed. b may
    // get the same texture name, so b must still draw green after it.
    engine.Blit(a, 0, 0, 20, 20);
    Free(a);
    Surface b = Load("b.tga", log);
    engine.Blit(b, 40, 0, 20, 20);
    EXPECT_EQ(LogicalPixel(50, 10), kGreen);
    EXPECT_EQ(Count("b.tga"), 1);
    EXPECT_EQ(srfInfos.count("a.tga"), 0u);
}

// Loading binds the new texture; drawing an image that was drawn just
// before the load must still show that image, not the new one.
TEST_F(ImageCache, DrawingAfterALoadShowsTheImageAskedFor) {
    Image("red.tga", 4, 4, kRed);
    Image("green.tga", 4, 4, kGreen);
    std::string log;
    Surface red = Load("red.tga", log);
    engine.Blit(red, 0, 0, 20, 20);
    Surface green = Load("green.tga", log);
    // red was the last image drawn, but loading green binds green. Drawing red must still show
    // red, so after a load the bound-texture record may not keep naming red.
    engine.Blit(red, 40, 0, 20, 20);
    engine.Blit(green, 80, 0, 20, 20);
    EXPECT_EQ(LogicalPixel(50, 10), kRed);
    EXPECT_EQ(LogicalPixel(90, 10), kGreen);
}

TEST_F(ImageCache, FailedImageDrawsUntexturedInTheDrawingColour) {
    Image("red.tga", 4, 4, kRed);
    std::string log;
    Surface red = Load("red.tga", log);
    engine.Blit(red, 0, 0, 20, 20);
    Surface missing = Load("missing.png", log);
    engine.SetBlitColor(0, 255, 0, 255);
    // Texture 0 draws a plain quad in the drawing colour, covering the full 30x20 that was asked
    // for.
    engine.Blit(missing, 100, 100, 30, 20);
    EXPECT_EQ(LogicalPixel(101, 101), kGreen);
    EXPECT_EQ(LogicalPixel(129, 119), kGreen);
    EXPECT_EQ(LogicalPixel(130, 100), kBlack);
    // At its own size a failed image covers nothing.
    engine.Blit(missing, 300, 100, -1, -1);
    EXPECT_EQ(LogicalPixel(300, 100), kBlack);
    // And the next image binds its texture again.
    engine.SetBlitColor(255, 255, 255, 255);
    // The untextured draw must not leave the record naming red's texture as bound, or red would
    // not be bound again here.
    engine.Blit(red, 200, 100, 20, 20);
    EXPECT_EQ(LogicalPixel(210, 110), kRed);
}

}  // namespace
