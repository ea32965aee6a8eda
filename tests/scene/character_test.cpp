// tests/scene/character_test.cpp
#include "scene/Character.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <new>

#include "support/GlTest.h"
#include "support/TempDataDir.h"

namespace {

std::string FixtureDefinitions() {
    std::ifstream in(MERVALA_FIXTURES "/characters/characters.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture's sprites and names, without images on disk: loads fail and
// are cached with texture 0, which needs no OpenGL.
class CharacterTest : public ::testing::Test {
protected:
    TempDataDir dir;
    void SetUp() override {
        dir.write("characters/characters.ini", FixtureDefinitions());
        testing::internal::CaptureStdout();
        ASSERT_TRUE(Character::GlobalInit());
        Sprite::init();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        for (Character* c : characters) delete c;
        characters.clear();
        Sprite::quit();
        Character::GlobalQuit();
        srfInfos.clear();
    }
    // A character made as the game makes one, with its log line.
    Character* make(const char* sprite, const char* anim = "", const char* id = "c",
                    std::string* log = nullptr) {
        testing::internal::CaptureStdout();
        Character* c = new Character(id, 0, 0, sprite, anim, "talk.ini");
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        if (log) *log = out;
        characters.push_back(c);
        return c;
    }
};

struct NameCase {
    const char* sprite;
    const char* name;
    const char* logged;
};
const NameCase kNames[] = {
    {"guard", "Guard", "Guard"}, {"plain", "Plain", "Plain"},  // a list value without ';'
    {"blank", "", "blank"},                                    // begins with ';': empty, the id stands in
    {"nobody", "", "nobody"},                                  // not in the list
    {"bare", "Bare", "Bare"},
};

TEST_F(CharacterTest, TakesTheDisplayNameUpToTheFirstSemicolon) {
    for (const NameCase& c : kNames) {
        std::string log;
        Character* ch = make(c.sprite, "stand", "anna", &log);
        EXPECT_EQ(ch->name, c.name) << c.sprite;
        std::string line =
            std::string("Character: id: anna; name: ") + c.logged + "; anim: stand; file: talk.ini;\n";
        EXPECT_NE(log.find(line), std::string::npos) << c.sprite << ": " << log;
    }
}

TEST_F(CharacterTest, StartsStandingAtItsPositionWithTheNamedPose) {
    Character* c = new Character("g", 12.5f, 30, "girl", "seven", "g.ini");
    characters.push_back(c);
    EXPECT_EQ(c->id, "g");
    EXPECT_EQ(c->file, "g.ini");
    EXPECT_FLOAT_EQ(c->x, 12.5f);
    EXPECT_FLOAT_EQ(c->y, 30);
    EXPECT_EQ(c->speed, 0);
    EXPECT_EQ(c->targetX, 0);
    EXPECT_EQ(c->targetY, 0);
    EXPECT_EQ(Sprite::getAnimName(c->pointer.sprite, c->pointer.anim), "seven");
}

TEST_F(CharacterTest, APoseTheSpriteLacksLeavesItsFirstPoseButIsLogged) {
    std::string log;
    Character* c = make("girl", "dance", "g", &log);
    EXPECT_EQ(Sprite::getAnimName(c->pointer.sprite, c->pointer.anim), "a");
    EXPECT_NE(log.find("anim: dance;"), std::string::npos) << log;
}

TEST_F(CharacterTest, AnUnknownSpriteShowsNothingAndIsNeverHit) {
    Character* c = make("nobody");
    EXPECT_EQ(c->pointer.anim, nullptr);
    EXPECT_FALSE(c->clicked(0, 0));
}

struct HitCase {
    int x, y;
    bool hit;
};
// The guard's pose at (400, 470): hot spot (32, 128), hit rectangle 64 by 128.
const HitCase kGuardHits[] = {
    {368, 342, true},  {432, 470, true},  {432, 342, true},  {368, 470, true},  {400, 400, true},
    {367, 400, false}, {433, 400, false}, {400, 341, false}, {400, 471, false},
};

TEST_F(CharacterTest, IsHitInsideItsHitRectangleWithBothEdges) {
    Character* c = make("guard");
    c->x = 400;
    c->y = 470;
    for (const HitCase& h : kGuardHits) EXPECT_EQ(c->clicked(h.x, h.y), h.hit) << h.x << "x" << h.y;
}

TEST_F(CharacterTest, PlacesTheHitRectangleFromTheHotSpot) {
    Character* c = make("girl", "thirteen");  // hot spot (5, 7), hit (1, 2, 3, 4)
    c->x = 100.9f;                            // left 96.9 truncates to 96
    c->y = 100;
    const HitCase hits[] = {{96, 95, true},   {99, 99, true},  {95, 97, false},
                            {100, 97, false}, {97, 94, false}, {97, 100, false}};
    for (const HitCase& h : hits) EXPECT_EQ(c->clicked(h.x, h.y), h.hit) << h.x << "x" << h.y;
}

TEST_F(CharacterTest, AnEmptyPoseIsHitAtItsOnePointOnly) {
    Character* c = make("lost");
    c->x = 50;
    c->y = 60;
    EXPECT_TRUE(c->clicked(50, 60));
    EXPECT_FALSE(c->clicked(51, 60));
    EXPECT_FALSE(c->clicked(50, 61));
    EXPECT_FALSE(c->clicked(49, 60));
}

// Poses whose numbers lie at the ends of the int range (hit boxes 13 tokens:
// image, source, hot spot, drawn size, hit rectangle).
const char kFarDefinitions[] =
    "[list]\nfar=Far;far.tga\n"
    "[far]\n"
    "wide=0 0 0 10 10 0 0 10 10 0 0 2147483647 2147483647\n"
    "anchor=0 0 0 10 10 -2147483648 -2147483648 10 10 0 0 10 10\n"
    "offset=0 0 0 10 10 0 0 10 10 2147483647 2147483647 10 10\n";

struct FarHitCase {
    const char* pose;
    int x, y;
    bool hit;
};
// At (100, 100). "anchor" and "offset" put the box beyond every int.
const FarHitCase kFarHits[] = {
    {"wide", 100, 100, true},    {"wide", INT_MAX, INT_MAX, true},    {"wide", 99, 100, false},
    {"wide", 100, 99, false},    {"anchor", INT_MIN, INT_MIN, false}, {"anchor", INT_MAX, INT_MAX, false},
    {"anchor", 100, 100, false}, {"offset", INT_MIN, INT_MIN, false}, {"offset", INT_MAX, INT_MAX, false},
};

TEST_F(CharacterTest, HitBoxesAtTheEndsOfTheIntRangeCoverWhatTheySay) {
    Sprite::quit();
    dir.write("characters/characters.ini", kFarDefinitions);
    testing::internal::CaptureStdout();
    Sprite::init();
    testing::internal::GetCapturedStdout();
    for (const FarHitCase& h : kFarHits) {
        Character* c = make("far", h.pose);
        c->x = 100;
        c->y = 100;
        EXPECT_EQ(c->clicked(h.x, h.y), h.hit) << h.pose << " " << h.x << "x" << h.y;
    }
}

struct WalkCase {
    const char* what;
    float x, y;
    int targetX, targetY;
    float speed, delta;
    float afterX, afterY;
};
const WalkCase kSteps[] = {
    {"toward the target, y after x", 0, 0, 300, 400, 100, 0.1f, 6,
     400 / std::sqrt(294.f * 294 + 400 * 400) * 10},
    {"x snaps within one step", 99.1f, 50, 100, 50, 5, 0.01f, 100, 50},
    {"each axis snaps on its own", 95, 0, 100, 400, 100, 0.1f, 100, 10},
    {"both axes snap", 298, 397, 300, 400, 100, 0.1f, 300, 400},
    {"standing still", 10, 20, 300, 400, 0, 0.1f, 10, 20},
    {"at the target", 300, 400, 300, 400, 100, 0.1f, 300, 400},
    {"negative speed walks away", 0, 0, 300, 400, -100, 0.1f, -6,
     -400 / std::sqrt(306.f * 306 + 400 * 400) * 10},
    {"negative speed never snaps", 99.5f, 0, 100, 0, -10, 0.1f, 98.5f, 0},
    // A step of exactly the remaining distance is no snap: the axis walks.
    {"x step equal to the distance", 95, 0, 100, 400, 10, 0.5f, 95.062495f, 4.999619f},
    {"y step equal to the distance", 0, 395, 300, 400, 10, 0.5f, 4.999306f, 395.084733f},
    // Targets at the ends of the int range are far away, not reached at once.
    {"toward INT_MAX", 0, 0, INT_MAX, 0, 100, 0.1f, 10, 0},
    {"toward INT_MIN", 0, 0, INT_MIN, 0, 100, 0.1f, -10, 0},
    {"down toward INT_MAX", 0, 0, 0, INT_MAX, 100, 0.1f, 0, 10},
    {"up toward INT_MIN", 5, 5, 5, INT_MIN, 100, 0.1f, 5, -5},
};

TEST_F(CharacterTest, WalksOneStepTowardItsTarget) {
    Character* c = make("guard");
    for (const WalkCase& w : kSteps) {
        c->x = w.x;
        c->y = w.y;
        c->targetX = w.targetX;
        c->targetY = w.targetY;
        c->speed = w.speed;
        delta = w.delta;
        c->Move();
        EXPECT_NEAR(c->x, w.afterX, 1e-4) << w.what;
        EXPECT_NEAR(c->y, w.afterY, 1e-4) << w.what;
        EXPECT_EQ(c->speed, w.speed) << w.what;
    }
    delta = 0;
}

TEST_F(CharacterTest, ArrivesExactlyAndKeepsItsSpeed) {
    Character* c = make("guard");
    c->targetX = 300;
    c->targetY = 400;
    c->speed = 100;
    delta = 0.1f;
    for (int i = 0; i < 60; i++) c->Move();
    delta = 0;
    EXPECT_EQ(c->x, 300);
    EXPECT_EQ(c->y, 400);
    EXPECT_EQ(c->speed, 100);
}

TEST_F(CharacterTest, SetTopLeavesOneEntryAtTheEnd) {
    Character* a = make("guard", "", "a");
    Character* b = make("guard", "", "b");
    characters.push_front(b);  // b twice, as nothing in the game makes it
    a->SetTop();
    EXPECT_EQ(characters, (std::list<Character*>{b, b, a}));
    b->SetTop();
    EXPECT_EQ(characters, (std::list<Character*>{a, b}));
    Character outsider("o", 0, 0, "guard", "", "");
    outsider.SetTop();
    EXPECT_EQ(characters.back(), &outsider);
    characters.pop_back();
}

TEST_F(CharacterTest, ADestroyedCharacterIsNeverLeftSelected) {
    Character* other = make("guard", "", "other");
    Character* c = make("guard", "", "chosen");
    selectedChar = other;
    characters.remove(c);
    delete c;
    EXPECT_EQ(selectedChar, other);
    characters.remove(other);
    delete other;
    // Whatever takes the old address later is not selected: built in the
    // very place of a selected character that is gone.
    alignas(Character) unsigned char place[sizeof(Character)];
    testing::internal::CaptureStdout();
    Character* gone = new (place) Character("gone", 0, 0, "guard", "", "");
    selectedChar = gone;
    gone->~Character();
    Character* later = new (place) Character("later", 0, 0, "guard", "", "");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(later, gone);
    EXPECT_NE(selectedChar, later);
    EXPECT_EQ(selectedChar, nullptr);
    later->~Character();
}

std::map<std::string, int> CacheCounts() {
    std::map<std::string, int> counts;
    for (const auto& entry : srfInfos) counts[entry.first] = entry.second.refCount;
    return counts;
}

struct UnheldCase {
    const char* sprite;
    const char* pose;
};
// Characters whose current pose holds no image reference.
const UnheldCase kUnheld[] = {
    {"nobody", ""},      // no such sprite: nothing loaded
    {"plain", "only"},   // its list line names no image
    {"girl", "beyond"},  // index 2 of two images; the first pose's load stays cached
    {"girl", "below"},   // index -1
};

// Every image here fails to load: a release of the character's texture-0
// surface would end the failed load first in key order, another holder's.
TEST_F(CharacterTest, DestroyingGivesBackNoReferenceItDoesNotHold) {
    for (const UnheldCase& c : kUnheld) {
        testing::internal::CaptureStdout();
        engine.LoadIMG("another.png");  // another holder's cached failed load
        testing::internal::GetCapturedStdout();
        Character* ch = make(c.sprite, c.pose);
        std::map<std::string, int> before = CacheCounts();
        characters.remove(ch);
        delete ch;
        EXPECT_EQ(CacheCounts(), before) << c.sprite << " " << c.pose;
        EXPECT_EQ(srfInfos.count("another.png"), 1u) << c.sprite << " " << c.pose;
        srfInfos.clear();
    }
}

TEST(CharacterDefinitions, OpenFailsOnlyWithoutTheFile) {
    TempDataDir dir;
    EXPECT_FALSE(Character::GlobalInit());
    dir.write("characters/characters.ini", "[other]\na=b\n");
    EXPECT_TRUE(Character::GlobalInit());
    Character c("x", 0, 0, "a", "", "");
    EXPECT_EQ(c.name, "");
    Character::GlobalQuit();
}

using CharacterImage = GlTest;

TEST_F(CharacterImage, DestroyingGivesBackOnlyTheCurrentPoseImage) {
    TempDataDir dir;
    dir.write("characters/characters.ini", FixtureDefinitions());
    WriteSolidTga(dir.root + "/data/girl0.tga", 16, 16, Rgba{0, 255, 0, 255});
    WriteSolidTga(dir.root + "/data/girl1.tga", 32, 32, Rgba{255, 255, 0, 255});
    testing::internal::CaptureStdout();
    Character::GlobalInit();
    Sprite::init();
    // The first pose's image, then the named pose's.
    Character* c = new Character("g", 0, 0, "girl", "b", "");
    Sprite::quit();  // as at shut-down: the sprites go first
    delete c;
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Zwalnianie girl1.tga"), std::string::npos) << log;
    EXPECT_EQ(srfInfos.count("girl1.tga"), 0u);
    ASSERT_EQ(srfInfos.count("girl0.tga"), 1u);
    EXPECT_EQ(srfInfos.at("girl0.tga").refCount, 1);
    engine.FreeIMG(srfInfos.at("girl0.tga").surface);
    Character::GlobalQuit();
}

}  // namespace
