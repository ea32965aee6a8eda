// tests/scene/sprite_test.cpp
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/FakeClock.h"
#include "support/GlTest.h"
#include "support/ImageCacheTest.h"
#include "support/TempDataDir.h"

namespace {

std::string FixtureDefinitions() {
    // Binary mode copies the fixture byte for byte into the temporary data directory.
    std::ifstream in(MERVALA_FIXTURES "/characters/characters.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SpriteTable : public ::testing::Test {
protected:
    TempDataDir dir;
    FakeClock clock;
    void SetUp() override {
        EmptyImageCache();  // a sheet another test left cached would not be read again
        dir.write("characters/characters.ini", FixtureDefinitions());
    }
    void TearDown() override {
        // quit empties the static table, so no sprite outlives the test.
        Sprite::quit();
        EmptyImageCache();
    }
    std::string initAndLog() {
        testing::internal::CaptureStdout();
        Sprite::init();
        // Flushing pushes buffered output into the capture before it is read.
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    Sprite::Anim* pose(const char* sprite, const char* name) {
        // at throws for an unknown sprite or pose, which fails the test instead of reading a
        // missing entry.
        return Sprite::sprites.at(sprite)->animsByName.at(name);
    }
};

TEST_F(SpriteTable, ListsEverySpriteWithItsImageNames) {
    // The fake clock does not advance here, so the logged load time is 0.
    EXPECT_EQ(initAndLog(), "Sprite wczytane w 0ms\n");
    std::vector<std::string> ids;
    // The ids come out in sorted order.
    for (const auto& entry : Sprite::sprites) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<std::string>{"bare", "blank", "girl", "guard", "lost", "plain"}));
    using Names = std::vector<std::string>;
    EXPECT_EQ(Sprite::sprites["guard"]->images, (Names{"guard.tga"}));
    EXPECT_EQ(Sprite::sprites["girl"]->images, (Names{"girl0.tga", "girl1.tga"}));
    // A sprite can list no images at all.
    EXPECT_EQ(Sprite::sprites["plain"]->images, Names{});
    // An empty display name: the first image name stands in the name's field.
    EXPECT_EQ(Sprite::sprites["blank"]->images, (Names{"blank0.tga"}));
    EXPECT_EQ(Sprite::sprites["bare"]->images, (Names{"bare.tga"}));
}

TEST_F(SpriteTable, LogsTheTimeTheTableTookToLoad) {
    // Each clock read advances the fake time by 7, and the log must show a span of 7.
    engine.clock = [] { return FakeClock::now += 7; };
    EXPECT_EQ(initAndLog(), "Sprite wczytane w 7ms\n");
}

struct PoseCase {
    const char* name;
    Sprite::Anim expected;  // image, src x y w h, draw w h, anchor x y, hit x y w h
};
// Comparing rows shows the defaults. When it is not given, the draw size equals the source size,
// the anchor is (srcW / 2, srcH), and the hit box covers (0, 0, srcW, srcH). "words" stays all
// zero, and the line named "short" gives no pose.
const PoseCase kPoses[] = {
    {"four", {0, 10, 20, 64, 128, 64, 128, 32, 128, 0, 0, 64, 128}},
    {"five", {1, 10, 20, 64, 128, 64, 128, 32, 128, 0, 0, 64, 128}},
    {"six", {1, 10, 20, 64, 128, 64, 128, 32, 128, 0, 0, 64, 128}},
    {"seven", {1, 4, 6, 30, 40, 30, 40, 5, 7, 0, 0, 30, 40}},
    {"eight", {1, 4, 6, 30, 40, 30, 40, 5, 7, 0, 0, 30, 40}},
    {"nine", {1, 4, 6, 30, 40, 60, 80, 5, 7, 0, 0, 30, 40}},
    {"twelve", {1, 4, 6, 30, 40, 60, 80, 5, 7, 0, 0, 30, 40}},
    {"thirteen", {1, 4, 6, 30, 40, 60, 80, 5, 7, 1, 2, 3, 4}},
    {"fourteen", {1, 4, 6, 30, 40, 60, 80, 5, 7, 1, 2, 3, 4}},
    {"words", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"digits", {0, 12, -3, 4, 7, 4, 7, 2, 7, 0, 0, 4, 7}},
    {"stretched", {0, 0, 0, 16, 16, -1, -1, 8, 16, 0, 0, 16, 16}},
    {"b", {1, 0, 0, 32, 32, 32, 32, 16, 32, 0, 0, 32, 32}},
};

TEST_F(SpriteTable, ReadsEachPoseLineByItsNumberOfTokens) {
    initAndLog();
    for (const PoseCase& c : kPoses) {
        const Sprite::Anim& a = *pose("girl", c.name);
        const Sprite::Anim& e = c.expected;
        int got[13] = {a.image,   a.srcX,    a.srcY, a.srcW, a.srcH, a.drawW, a.drawH,
                       a.anchorX, a.anchorY, a.hitX, a.hitY, a.hitW, a.hitH};
        int want[13] = {e.image,   e.srcX,    e.srcY, e.srcW, e.srcH, e.drawW, e.drawH,
                        e.anchorX, e.anchorY, e.hitX, e.hitY, e.hitW, e.hitH};
        // The fields are compared one by one, so a failure names the index that differs.
        for (int i = 0; i < 13; i++) EXPECT_EQ(got[i], want[i]) << c.name << " field " << i;
    }
    EXPECT_EQ(Sprite::sprites["girl"]->animsByName.count("short"), 0u);
}

TEST_F(SpriteTable, KeepsPosesInTheByteOrderOfTheirNames) {
    initAndLog();
    Sprite* girl = Sprite::sprites["girl"];
    std::vector<std::string> names;
    // anims holds the poses in the byte order of their names, so "below" comes before "beyond" and
    // "default" before "digits".
    for (Sprite::Anim* a : girl->anims) names.push_back(Sprite::getAnimName(girl, a));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "below", "beyond", "default", "digits", "eight",
                                               "five", "flat", "four", "fourteen", "nine", "seven", "six",
                                               "stretched", "thirteen", "twelve", "words"}));
}

TEST_F(SpriteTable, GivesASpriteWithoutPoseLinesOneUnnamedEmptyPose) {
    initAndLog();
    for (const char* id : {"lost", "bare"}) {
        Sprite* s = Sprite::sprites[id];
        ASSERT_EQ(s->anims.size(), 1u) << id;
        const Sprite::Anim& a = *s->anims[0];
        EXPECT_EQ(a.srcW + a.srcH + a.drawW + a.drawH + a.anchorX + a.anchorY + a.hitW + a.hitH, 0) << id;
        // The lone pose has no name, so it can be reached only through anims.
        EXPECT_TRUE(s->animsByName.empty()) << id;
        EXPECT_EQ(Sprite::getAnimName(s, s->anims[0]), "") << id;
    }
}

TEST_F(SpriteTable, FindsTheIdAndPoseNameOfWhatAPointerShows) {
    initAndLog();
    Sprite* girl = Sprite::sprites["girl"];
    EXPECT_EQ(Sprite::getSpriteName(girl), "girl");
    EXPECT_EQ(Sprite::getAnimName(girl, pose("girl", "seven")), "seven");
    // getAnimName returns an empty name for a pose that belongs to another sprite, and when either
    // pointer is null.
    EXPECT_EQ(Sprite::getAnimName(girl, pose("guard", "stand")), "");
    EXPECT_EQ(Sprite::getAnimName(girl, nullptr), "");
    EXPECT_EQ(Sprite::getAnimName(nullptr, pose("girl", "a")), "");
    EXPECT_EQ(Sprite::getSpriteName(nullptr), "");
    Sprite stranger;
    // A Sprite that is not in the table has no id.
    EXPECT_EQ(Sprite::getSpriteName(&stranger), "");
}

TEST_F(SpriteTable, QuitEmptiesTheTable) {
    initAndLog();
    Sprite::quit();
    EXPECT_TRUE(Sprite::sprites.empty());
}

TEST(SpriteFile, MissingDefinitionsGiveAnEmptyTableAndNoLine) {
    TempDataDir dir;
    testing::internal::CaptureStdout();
    Sprite::init();
    fflush(stdout);
    // With no definitions file, init prints nothing; load then fails, prints the path followed by
    // a colon and the id, and leaves no poses.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Sprite::sprites.empty());
    Sprite s;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(s.load("girl"));
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Nie udalo sie otworzyc characters/characters.ini:girl\n");
    EXPECT_TRUE(s.anims.empty());
}

struct FileCase {
    const char* what;
    const char* bytes;
    size_t sprites;
};
// Only ids named under [list] become sprites; the last row's three list lines give just one
// sprite.
const FileCase kOddFiles[] = {
    {"empty", "", 0},
    {"no list group", "[girl]\na=0 0 0 1 1\n", 0},
    {"garbage", "\x01\x02\n=\n[\n]]]\nlist\n", 0},
    {"list with lines but no groups", "[list]\nx\n=y\nz=\n", 1},
};

TEST(SpriteFile, OddFilesGiveOnlyWhatTheirListNames) {
    for (const FileCase& c : kOddFiles) {
        TempDataDir dir;
        dir.write("characters/characters.ini", c.bytes);
        testing::internal::CaptureStdout();
        Sprite::init();
        fflush(stdout);
        std::string log = testing::internal::GetCapturedStdout();
        // The log must start with the load message, while the time after it may vary.
        EXPECT_EQ(log.rfind("Sprite wczytane w ", 0), 0u) << c.what;
        EXPECT_EQ(Sprite::sprites.size(), c.sprites) << c.what;
        // Each listed sprite has no pose lines here, so it gets the single empty pose.
        for (const auto& entry : Sprite::sprites) EXPECT_EQ(entry.second->anims.size(), 1u) << c.what;
        Sprite::quit();
    }
}

class SpritePointer : public GlTest {
protected:
    TempDataDir dir;
    void SetUp() override {
        GlTest::SetUp();
        EmptyImageCache();
        dir.write("characters/characters.ini", FixtureDefinitions());
        // init's log line is captured and dropped.
        testing::internal::CaptureStdout();
        Sprite::init();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        Sprite::quit();
        EmptyImageCache();
    }
    // The guard's sheet: its pose's source rectangle (10, 20, 64, 128) red,
    // the rest blue.
    void writeGuardSheet() {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < 160; y++)
            for (int x = 0; x < 80; x++) {
                // The source rectangle (10, 20, 64, 128) covers x 10 to 73 and y 20 to 147.
                bool inPose = x >= 10 && x < 74 && y >= 20 && y < 148;
                unsigned char px[4] = {(unsigned char)(inPose ? 255 : 0), 0,
                                       (unsigned char)(inPose ? 0 : 255), 255};
                rgba.insert(rgba.end(), px, px + 4);
            }
        WriteTga(dir.root + "/data/guard.tga", 80, 160, rgba);
    }
    void writeGirlImages() {
        WriteSolidTga(dir.root + "/data/girl0.tga", 16, 16, Rgba{0, 255, 0, 255});
        WriteSolidTga(dir.root + "/data/girl1.tga", 32, 32, Rgba{255, 255, 0, 255});
    }
};

TEST_F(SpritePointer, DrawsThePoseWithItsHotSpotAtThePosition) {
    writeGuardSheet();
    Sprite::Pointer p;
    p.setSprite("guard");
    // The hot spot is subtracted from the position: 400 − 32 = 368 and 470 − 128 = 342.
    p.print(400, 470);
    // (368, 342) to (431, 469), the sheet's red rectangle only; edges are
    // probed one unit in, away from the filtering of neighbouring texels.
    EXPECT_EQ(LogicalPixel(369, 343), kRed);
    EXPECT_EQ(LogicalPixel(430, 468), kRed);
    EXPECT_EQ(LogicalPixel(400, 400), kRed);
    EXPECT_EQ(LogicalPixel(367, 400), kBlack);
    EXPECT_EQ(LogicalPixel(432, 400), kBlack);
    EXPECT_EQ(LogicalPixel(400, 341), kBlack);
    EXPECT_EQ(LogicalPixel(400, 470), kBlack);
}

TEST_F(SpritePointer, TruncatesTheCornerTowardZero) {
    writeGirlImages();
    Sprite::Pointer p;
    p.setSprite("girl");  // pose "a": 16 by 16, hot spot (8, 16)
    p.print(5.3f, 40);    // left -2.7 becomes -2, so the pose reaches x 13
    // The top edge is at 40 − 16 = 24, so row 30 lies inside the pose.
    EXPECT_EQ(LogicalPixel(13, 30), kGreen);
    EXPECT_EQ(LogicalPixel(14, 30), kBlack);
}

TEST_F(SpritePointer, NegativeDrawSizeMeansTheSourceSizeAndZeroDrawsNothing) {
    writeGirlImages();
    Sprite::Pointer p;
    p.setSprite("girl");
    p.setAnim("stretched");
    // A draw size of −1 falls back to the 16 by 16 source, and the hot spot (8, 16) places the
    // pose at x 92 to 107 and y 84 to 99, so (100, 100) lies just below it.
    p.print(100, 100);  // 16 by 16 from (92, 84)
    EXPECT_EQ(LogicalPixel(93, 85), kGreen);
    EXPECT_EQ(LogicalPixel(106, 98), kGreen);
    EXPECT_EQ(LogicalPixel(108, 92), kBlack);
    EXPECT_EQ(LogicalPixel(100, 100), kBlack);
    p.setAnim("flat");
    // The zero draw size of "flat" leaves the row at y 92 around x 300 unpainted.
    p.print(300, 100);
    for (int x = 290; x < 310; x++) EXPECT_EQ(LogicalPixel(x, 92), kBlack) << x;
}

// Numbers at the ends of the int range: a source rectangle whose far edge
// no int holds, and a hot spot that puts the pose beyond every int.
TEST_F(SpritePointer, PosesAtTheEndsOfTheIntRangeDrawOnlyWhereTheySay) {
    Sprite::quit();
    // In these lines the seventh and eighth numbers give the hot spot and the last two give the
    // draw size. So "cut" is drawn 40 by 40 with its corner at the position, and "beyond"
    // subtracts the most negative int from 300.
    dir.write("characters/characters.ini",
              "[list]\nfar=Far;far.tga\n[far]\n"
              "cut=0 2147483640 2147483640 20 20 0 0 40 40\n"
              "beyond=0 0 0 8 8 -2147483648 -2147483648 40 40\n");
    WriteSolidTga(dir.root + "/data/far.tga", 8, 8, kRed);
    testing::internal::CaptureStdout();
    Sprite::init();
    Sprite::Pointer p;
    p.setSprite("far");
    p.setAnim("cut");
    p.print(100, 100);  // 40 by 40 from (100, 100), whatever its texels
    p.setAnim("beyond");
    p.print(300, 100);
    testing::internal::GetCapturedStdout();
    // Only some red is required, since the source rectangle lies far outside the 8 by 8 image.
    EXPECT_GT(LogicalPixel(120, 120).r, 0);
    EXPECT_EQ(LogicalPixel(99, 120), kBlack);
    EXPECT_EQ(LogicalPixel(141, 120), kBlack);
    // Nothing else anywhere on the screen.
    for (int x = 10; x < 800; x += 40) {
        for (int y = 10; y < 480; y += 40) {
            if (x >= 100 && x <= 140 && y >= 100 && y <= 140) continue;
            EXPECT_EQ(LogicalPixel(x, y), kBlack) << x << "," << y;
        }
    }
}

TEST_F(SpritePointer, AnUnknownSpriteLeavesAFreshPointerDrawingNothing) {
    Sprite::Pointer p;
    // Ids are matched case-sensitively, so "Girl" finds nothing.
    p.setSprite("Girl");
    EXPECT_EQ(p.sprite, nullptr);
    EXPECT_EQ(p.anim, nullptr);
    p.print(400, 470);
    EXPECT_EQ(LogicalPixel(400, 400), kBlack);
    EXPECT_EQ(Sprite::getSpriteName(p.sprite), "");
}

TEST_F(SpritePointer, NamesThatMatchNothingChangeNothing) {
    writeGirlImages();
    Sprite::Pointer p;
    p.setAnim("a");  // no sprite yet
    EXPECT_EQ(p.anim, nullptr);
    // Selecting a sprite picks its first pose in byte order, "a", and loads that pose's image.
    p.setSprite("girl");
    Sprite::Anim* first = p.anim;
    EXPECT_EQ(Sprite::getAnimName(p.sprite, first), "a");
    p.setAnim("short");
    p.setAnim("A");
    p.setSprite("nobody");
    EXPECT_EQ(p.anim, first);
    EXPECT_EQ(Sprite::getSpriteName(p.sprite), "girl");
    EXPECT_EQ(p.srf.texture, srfInfos.at("girl0.tga").surface.texture);
}

TEST_F(SpritePointer, EverySelectionTakesAnImageReference) {
    writeGirlImages();
    Sprite::Pointer p;
    p.setSprite("girl");
    p.setAnim("a");
    p.setAnim("a");
    // setSprite and both setAnim calls each took a reference, even when the same pose was selected
    // again.
    EXPECT_EQ(srfInfos.at("girl0.tga").refCount, 3);
    p.setAnim("b");
    // Pose "b" uses image index 1, which is girl1.tga.
    EXPECT_EQ(srfInfos.at("girl1.tga").refCount, 1);
    EXPECT_NE(p.srf.texture, 0u);
    EXPECT_EQ(p.srf.texture, srfInfos.at("girl1.tga").surface.texture);
}

TEST_F(SpritePointer, AnImageIndexOutsideTheListLoadsNothing) {
    writeGirlImages();
    Sprite::Pointer p;
    p.setSprite("girl");
    for (const char* name : {"beyond", "below"}) {
        p.setAnim(name);
        EXPECT_EQ(Sprite::getAnimName(p.sprite, p.anim), name);
        EXPECT_EQ(p.srf.texture, 0u) << name;
    }
    // The image indexes of these two poses fall outside girl's two images, yet the poses are still
    // selected.
    EXPECT_EQ(srfInfos.size(), 1u);  // girl0.tga, from the first pose
}

TEST_F(SpritePointer, ASpriteWithoutImagesDrawsItsPoseUntextured) {
    Sprite::Pointer p;
    // The pose covers x 190 to 209 and y 180 to 199, so (200, 190) is inside it and (200, 201) is
    // below it.
    p.setSprite("plain");  // pose "only": 20 by 20, hot spot (10, 20)
    EXPECT_EQ(p.srf.texture, 0u);
    EXPECT_TRUE(srfInfos.empty());
    p.print(200, 200);
    EXPECT_EQ(LogicalPixel(200, 190), kWhite);
    EXPECT_EQ(LogicalPixel(200, 201), kBlack);
}

TEST_F(SpritePointer, ASpriteWithoutPoseLinesShowsItsEmptyPose) {
    Sprite::Pointer p;
    p.setSprite("lost");
    ASSERT_NE(p.anim, nullptr);
    EXPECT_EQ(p.anim, Sprite::sprites["lost"]->anims[0]);
    // lost.tga is never written, yet trying to load it leaves an entry in the cache.
    EXPECT_EQ(srfInfos.count("lost.tga"), 1u);  // tried, and cached as failed
    p.print(400, 240);
    EXPECT_EQ(LogicalPixel(400, 240), kBlack);
}

}  // namespace
