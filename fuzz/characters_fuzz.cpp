// fuzz/characters_fuzz.cpp
// Any bytes as the character definitions: reading the sprite table, putting
// a character of every sprite on stage in each of its poses, drawing it,
// hit-testing it and walking it must stay defined, and taking everyone off
// stage again must give back only references the characters held: another
// holder's failed load stays cached.
#include <GL/gl.h>

#include <cstdint>
#include <string>

#include "scene/Character.h"
#include "scene/Sprite.h"
#include "story/game.h"
#include "support/FuzzWorld.h"

namespace {

// Enough poses to reach every kind of line without slowing the run down.
const int kPoseLimit = 64;

const int kClicks[][2] = {{0, 0}, {400, 300}, {-2147483647 - 1, 2147483647}, {799, 479}};

void Exercise(Character& c) {
    c.pointer.print(c.x, c.y);
    for (const auto& click : kClicks) c.clicked(click[0], click[1]);
    c.speed = 250;
    c.targetX = 40;
    c.targetY = 460;
    delta = 0.02f;
    for (int step = 0; step < 3; step++) c.Move();
}

// Giving back a failed load ends the first failed load by name, whoever
// took it, so only the sum over failed loads tells: the characters give
// back at most what they took, and another holder's reference still counts.
int FailedLoadReferences() {
    int references = 0;
    for (const auto& [name, info] : srfInfos)
        if (info.surface.texture == 0) references += info.refCount;
    return references;
}

// Every pose takes a reference of its own (the one held before stays with
// the cache), so each input starts from an empty cache instead.
void EmptyCache() {
    for (auto& [name, info] : srfInfos) glDeleteTextures(1, &info.surface.texture);
    srfInfos.clear();
    engine.boundTexture = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDataDir dir;
    OpenFuzzWindow();
    dir.write(CHAR_INFO_PATH, std::string((const char*)data, size));
    dir.write("a.png", SmallPng());
    Check(engine.LoadIMG("held elsewhere").texture == 0);
    Sprite::init();
    Character::GlobalInit();
    int poses = 0;
    for (const auto& [id, sprite] : Sprite::sprites) {
        Check(!sprite->anims.empty());
        for (const auto& entry : sprite->animsByName) {
            if (++poses > kPoseLimit) break;
            Character c(id, 400, 300, id, entry.first, "");
            Check(c.pointer.anim == entry.second);
            Exercise(c);
        }
        Character unnamed(id, 100, 100, id, "", "");
        Exercise(unnamed);
    }
    {
        Character unknown("x", 100, 100, "\x7f no such sprite", "", "");
        Exercise(unknown);
    }
    Check(FailedLoadReferences() >= 1);
    EmptyCache();
    Character::GlobalQuit();
    Sprite::quit();
    return 0;
}
