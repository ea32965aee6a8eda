// scene/Character.cpp
#include "scene/Character.h"

#include <cmath>
#include <cstdio>

#include "platform/Ini.h"
#include "platform/Lifetime.h"

// `characters` is created with the rest of the game state (story/game.cpp).
Character* selectedChar = nullptr;

// The group "list" of the definitions, as read at start-up: sprite id to its
// line, whose text up to the first ';' is the display name.
static Ini ini LIFETIME(LIFE_CHARACTER);

bool Character::GlobalInit() { return ini.open(CHAR_INFO_PATH, CHAR_INFO_GROUP); }

void Character::GlobalQuit() { ini.clear(); }

Character::Character(const std::string& id, float x, float y, const std::string& sprite,
                     const std::string& anim, const std::string& file)
    : id(id), file(file), x(x), y(y), speed(0), targetX(0), targetY(0) {
    pointer.setSprite(sprite);
    pointer.setAnim(anim);
    std::string line;
    ini.get(sprite, line);
    name = line.substr(0, line.find(';'));
    printf("Character: id: %s; name: %s; anim: %s; file: %s;\n", id.c_str(),
           name.empty() ? sprite.c_str() : name.c_str(), anim.c_str(), file.c_str());
}

Character::~Character() {
    if (pointer.srfHeld) engine.FreeIMG(pointer.srf);
    if (selectedChar == this) selectedChar = nullptr;
}

void Character::SetTop() {
    characters.remove(this);
    characters.push_back(this);
}

bool Character::clicked(int px, int py) const {
    const Sprite::Anim* p = pointer.anim;
    if (!p) return false;
    // Whole numbers in double: hit boxes and anchors near the int range
    // neither overflow nor lose a unit.
    double left = std::trunc(x - p->anchorX + p->hitX);
    double top = std::trunc(y - p->anchorY + p->hitY);
    return left <= px && px <= left + p->hitW && top <= py && py <= top + p->hitH;
}

// Each axis snaps to the target on its own once the whole part of what is
// left on it is below one step; the vertical share is taken after x moved.
void Character::Move() {
    if (speed == 0) return;
    if (x == targetX && y == targetY) return;
    float step = speed * delta;
    // Kept in float: a target near the int range leaves a distance that no
    // int holds.
    if (step > std::fabs(std::trunc(x - targetX))) {
        x = (float)targetX;
    } else {
        double a = atan2((double)(targetX - x), (double)(targetY - y));
        x = (float)(x + sin(a) * speed * delta);
    }
    if (step > std::fabs(std::trunc(y - targetY))) {
        y = (float)targetY;
    } else {
        double a = atan2((double)(targetX - x), (double)(targetY - y));
        y = (float)(y + cos(a) * speed * delta);
    }
}
